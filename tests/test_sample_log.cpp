// The sample-log generator against the decoder: what it means to send is what the decoder reads.

#include <QtTest>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/channels.h"
#include "core/frame_decoder.h"
#include "core/frame_lines.h"
#include "core/status_states.h"
#include "tools/sample_log.h"

using namespace core;

namespace {

// The frame texts of the lines of `log`, in order.
std::vector<std::string> FrameTexts(std::string_view log) {
  std::vector<std::string> texts;
  ForEachLine(log, [&texts](std::string_view line) {
    const std::string_view text = FrameTextOf(line);
    if (!text.empty()) texts.emplace_back(text);
  });
  return texts;
}

}  // namespace

class TestSampleLog : public QObject {
  Q_OBJECT

 private slots:
  // Every frame decodes to its bus time and page, each calibrated reading to within half a raw
  // step of what was meant (so no reading fell outside what its field can hold), each raw reading
  // to the nearest integer, and each state to the state meant, which has a text.
  void framesDecodeToWhatWasMeant_data() {
    QTest::addColumn<quint64>("seed");
    QTest::newRow("seed 1, the example log's") << quint64{1};
    QTest::newRow("seed 7") << quint64{7};
    QTest::newRow("seed 16") << quint64{16};
  }
  void framesDecodeToWhatWasMeant() {
    QFETCH(quint64, seed);
    tools::SampleBeacon beacon(seed);
    std::string log;
    std::vector<tools::SampleFrame> meant;
    beacon.AppendFrameLines(log, 6000, &meant);  // about 20 orbits: sun, eclipse and their turns
    const std::vector<std::string> frames = FrameTexts(log);
    QCOMPARE(frames.size(), meant.size());

    std::set<std::pair<int, std::int32_t>> statesSeen;
    for (std::size_t n = 0; n < frames.size(); ++n) {
      const tools::SampleFrame& frame = meant[n];
      FrameRecord record;
      QCOMPARE(DecodeFrame(frames[n], record), frame.Page);
      QCOMPARE(record.BusTime, static_cast<std::int32_t>(frame.BusTime));
      for (int channel = 0; channel < ChannelCount; ++channel) {
        if (PageOfChannel(channel) != frame.Page) continue;
        const auto index = static_cast<std::size_t>(channel);
        const ChannelInfo& info = Channels[index];
        const double reading = frame.Readings[index];
        const ChannelValue& value = record.Values[index];
        if (channel == PowerMngmtChannel || channel == BatteryChargeChannel) {
          const std::int32_t state = std::get<std::int32_t>(value);
          QCOMPARE(state, static_cast<std::int32_t>(reading));
          QVERIFY(!StateText(channel, state).empty());
          statesSeen.insert({channel, state});
        } else if (info.Kind == ValueKind::Calibrated) {
          const double decoded = std::get<double>(value);
          if (std::abs(decoded - reading) > info.Factor / 2 + 1e-9) {
            QFAIL(qPrintable(QString("frame %1, channel %2: %3 meant, %4 decoded")
                                 .arg(n + 1)
                                 .arg(channel)
                                 .arg(reading)
                                 .arg(decoded)));
          }
        } else {
          QCOMPARE(std::get<std::int32_t>(value), static_cast<std::int32_t>(std::round(reading)));
        }
      }
    }
    // The orbit shows the battery charging and discharging and the payload's modes change.
    const auto seen = [&statesSeen](int channel, auto state) {
      return statesSeen.contains({channel, static_cast<std::int32_t>(state)});
    };
    QVERIFY(seen(BatteryChargeChannel, BatteryCharge::Charging));
    QVERIFY(seen(BatteryChargeChannel, BatteryCharge::DischargingAbove7_5V));
    QVERIFY(seen(BatteryChargeChannel, BatteryCharge::Discharging7_7To7_3V));
    QVERIFY(seen(PowerMngmtChannel, PowerMode::RelativeTime));
    QVERIFY(seen(PowerMngmtChannel, PowerMode::DutyCycle));
  }

  // The same seed gives the same bytes however the log is made; the extra lines are three.
  void logsAreRepeatable() {
    std::string whole;
    tools::AppendSampleLog(whole, 400, 1, true);
    std::string inPieces;
    QVERIFY(tools::WriteSampleLog(400, 1, true, [&inPieces](std::string_view piece) {
      inPieces.append(piece);
      return true;
    }));
    QVERIFY(whole == inPieces);
    std::string split;
    tools::SampleBeacon beacon(1);
    beacon.AppendFrameLines(split, 150);
    beacon.AppendFrameLines(split, 250);
    std::string once;
    tools::SampleBeacon(1).AppendFrameLines(once, 400);
    QVERIFY(split == once);

    int lines = 0;
    ForEachLine(whole, [&lines](std::string_view) { ++lines; });
    QCOMPARE(FrameTexts(whole).size(), std::size_t{400});
    QCOMPARE(lines, 403);
  }
};

QTEST_APPLESS_MAIN(TestSampleLog)
#include "test_sample_log.moc"
