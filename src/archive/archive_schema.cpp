#include "archive/archive_schema.h"

#include <array>
#include <charconv>

#include "core/channel_names.h"
#include "core/channels.h"
#include "core/frame_decoder.h"

namespace archive {

namespace {

constexpr std::string_view SQLiteMagic{"SQLite format 3\0", 16};
constexpr std::size_t ApplicationIdOffset = 68;  // big-endian, as SQLite keeps every header field

// A double as SQL reads it back exactly: the shortest text that round-trips, with a decimal
// point, so that SQLite takes it as a real and not as an integer.
std::string RealLiteral(double value) {
  std::array<char, 32> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  std::string literal(text.data(), end);
  if (literal.find_first_of(".e") == std::string::npos) literal += ".0";
  return literal;
}

// The SQL of byte `byte` (0-16) of a frame, from the hex text h of its bytes: instr gives a
// digit's value, 0 for "0", which the search text leaves out.
std::string ByteSql(int byte) {
  const auto digit = [](int position) {
    std::string sql = "instr('123456789ABCDEF',substr(h,";
    sql += std::to_string(position);
    sql += ",1))";
    return sql;
  };
  std::string sql = "(16*";
  sql += digit(2 * byte + 1);
  sql += "+";
  sql += digit(2 * byte + 2);
  sql += ")";
  return sql;
}

std::string QuotedName(std::string_view name) {
  std::string quoted = "\"";
  quoted += name;
  quoted += "\"";
  return quoted;
}

}  // namespace

FileKind KindOfHeader(std::string_view header) {
  if (header.empty()) return FileKind::Empty;
  if (header.size() < HeaderSize || header.substr(0, SQLiteMagic.size()) != SQLiteMagic) {
    return FileKind::NotSQLite;
  }
  std::uint32_t id = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    id = id << 8 | static_cast<unsigned char>(header[ApplicationIdOffset + i]);
  }
  return id == ApplicationId ? FileKind::Archive : FileKind::OtherSQLite;
}

std::string SchemaStatements() {
  const std::string marker(core::FrameMarker);
  return "CREATE TABLE log (\n"
         "  id INTEGER PRIMARY KEY,\n"
         "  path TEXT NOT NULL,\n"
         "  size INTEGER NOT NULL,\n"
         "  imported TEXT NOT NULL,\n"
         "  new_frames INTEGER NOT NULL,\n"
         "  known_frames INTEGER NOT NULL\n"
         ");\n"
         "CREATE TABLE frame (\n"
         "  id INTEGER PRIMARY KEY,\n"
         "  bus_time INTEGER NOT NULL,\n"
         "  page INTEGER NOT NULL,\n"
         "  bytes BLOB NOT NULL,\n"
         "  first_log INTEGER NOT NULL REFERENCES log (id),\n"
         "  first_line INTEGER NOT NULL,\n"
         "  receptions INTEGER NOT NULL,\n"
         "  line_as_read,\n"
         "  line GENERATED ALWAYS AS (coalesce(line_as_read, '" +
         marker +
         "' || hex(bytes))) VIRTUAL\n"
         ");\n"
         "CREATE VIEW frame_value AS " +
         FrameValueSelect() + ";\n";
}

std::string FrameValueSelect() {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on chains of "text" + string.
  std::string select = "SELECT frame, bus_time, page";
  for (int channel = 0; channel < core::ChannelCount; ++channel) {
    const core::ChannelInfo& info = core::Channels[static_cast<std::size_t>(channel)];
    std::string field = info.ByteCount == 2 ? "(b" : "b";
    field += std::to_string(info.FirstByte);
    if (info.ByteCount == 2) {
      field += "+256*b";
      field += std::to_string(info.FirstByte + 1);
      field += ")";
    }
    select += ",\n  CASE page WHEN ";
    select += std::to_string(core::PageOfChannel(channel));
    select += " THEN ";
    if (info.Kind == core::ValueKind::Calibrated) {
      select += "(";
      select += field;
      select += "*";
      select += RealLiteral(info.Factor);
      select += ")+";
      select += RealLiteral(info.Offset);
    } else {
      select += field;
    }
    select += " END AS ";
    select += QuotedName(core::ChannelColumnName(channel));
  }
  // The bytes that carry channels, from the hex text of the first 17 bytes.
  select += "\nFROM (SELECT id AS frame, bus_time, page";
  for (int byte = 4; byte < core::DecodedFrameBytes; ++byte) {
    select += ",\n  ";
    select += ByteSql(byte);
    select += " AS b";
    select += std::to_string(byte);
  }
  select += "\n  FROM (SELECT id, bus_time, page, hex(substr(bytes, 1, ";
  select += std::to_string(core::DecodedFrameBytes);
  select += ")) AS h FROM frame))";
  return select;
}

}  // namespace archive
