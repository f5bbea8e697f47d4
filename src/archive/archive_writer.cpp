/*
 * Imports frames into an archive, one write transaction per batch: BeginLog or BeginMore starts
 * it, AddFrame inserts each frame not yet held or counts another reception of one that is, and
 * Commit writes those counts and the log row, then commits. keys_ maps frame keys to ids and is
 * filled from the archive itself in LearnNewFrames, so frames other imports added are known too. A
 * database error in AddFrame is kept in failure_ and turns Commit into a rollback; pending_ holds
 * the log's new and known counts, committed_ those last committed.
 */
#include "archive/archive_writer.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "archive/archive_file.h"
#include "archive/frame_bytes.h"

namespace archive {

namespace {

// The time now in UTC, as ISO 8601 ("2024-05-01T12:00:00Z"), which sorts as it reads.
std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 32> text{};
  // strftime returns the length without its terminating zero; the 20 characters of this format fit
  // in 32.
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
  return std::string(text.data(), length);
}

// True when `bytes` are UTF-8 text, which SQL tools show as text; anything else is kept as a blob,
// which they pass on unchanged instead of failing to decode it.
bool IsUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // The lead byte gives the length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; any other
    // lead, a continuation byte among them, gives 0. For C3 A9, C3 >> 5 is 6, so length 2, and A9
    // & 0xC0 is 0x80.
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    // A sequence cut off by the end of the text also makes it a blob.
    if (length == 0 || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// A text column that holds any bytes: text where it is UTF-8, a blob otherwise.
void BindBytes(Statement& statement, int index, std::string_view bytes) {
  if (IsUtf8(bytes)) {
    statement.BindText(index, bytes);
  } else {
    statement.BindBlob(index, bytes);
  }
}

}  // namespace

std::optional<core::FileProblem> ArchiveWriter::Open(const std::string& path) {
  path_ = path;
  if (auto problem = OpenArchive(path, true, database_)) return problem;
  // Each statement is prepared once and reused for every frame and log; the chain stops at the
  // first that fails.
  const auto prepare = [this](std::string_view sql, Statement& statement) {
    return database_.Prepare(sql, statement);
  };
  std::optional<std::string> reason = prepare(
      "INSERT INTO frame (bus_time, page, bytes, first_log, first_line, receptions, "
      "line_as_read) VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6)",
      insertFrame_);
  if (!reason)
    reason = prepare("UPDATE frame SET receptions = receptions + 1 WHERE id = ?1", addReception_);
  if (!reason) {
    reason = prepare("SELECT id, substr(bytes, 1, " + std::to_string(core::DecodedFrameBytes) +
                         ") FROM frame WHERE id > ?1 ORDER BY id",
                     framesAfter_);
  }
  if (!reason) {
    reason = prepare(
        "INSERT INTO log (path, size, imported, new_frames, known_frames) "
        "VALUES (?1, 0, ?2, 0, 0)",
        insertLog_);
  }
  if (!reason) {
    reason = prepare("UPDATE log SET size = ?2, new_frames = ?3, known_frames = ?4 WHERE id = ?1",
                     updateLog_);
  }
  if (reason) return DatabaseProblem(path_, *reason);
  return std::nullopt;
}

std::optional<core::FileProblem> ArchiveWriter::Begin() {
  failure_.reset();
  // A batch starts from the counts last committed, so rolling it back leaves the earlier batches
  // of the log counted.
  pending_ = committed_;
  // IMMEDIATE takes the write lock now, waiting for another import to end, so that the frames
  // learnt next are all there are until Commit.
  if (const auto reason = database_.Execute("BEGIN IMMEDIATE")) {
    return DatabaseProblem(path_, *reason);
  }
  if (auto problem = LearnNewFrames()) {
    RollBack();
    return problem;
  }
  return std::nullopt;
}

std::optional<core::FileProblem> ArchiveWriter::LearnNewFrames() {
  const auto highest = database_.QueryInt("SELECT coalesce(max(id), 0) FROM frame");
  if (!highest) return DatabaseProblem(path_, database_.LastError());
  if (*highest > lastKnownId_) {
    // Room for the ids above lastKnownId_, about to be read.
    keys_.Reserve(keys_.Size() + static_cast<std::size_t>(*highest - lastKnownId_));
  }
  // Only frames above lastKnownId_ are read, so a later Begin learns just what was added since.
  framesAfter_.BindInt(1, lastKnownId_);
  for (;;) {
    const Statement::Step step = framesAfter_.Next();
    if (step == Statement::Step::Done) return std::nullopt;
    if (step == Statement::Step::Failed) return DatabaseProblem(path_, database_.LastError());
    lastKnownId_ = framesAfter_.Int(0);
    keys_.Add(KeyOfBytes(framesAfter_.Bytes(1)), lastKnownId_);
  }
}

std::optional<core::FileProblem> ArchiveWriter::BeginLog(const std::string& logPath) {
  // A new log counts from zero; BeginMore keeps committed_ to go on counting the same log.
  committed_ = {};
  if (auto problem = Begin()) return problem;
  BindBytes(insertLog_, 1, logPath);
  insertLog_.BindText(2, UtcNow());
  if (insertLog_.Next() != Statement::Step::Done) {
    const std::string reason = database_.LastError();
    RollBack();
    return DatabaseProblem(path_, reason);
  }
  // Every frame first seen in this log refers to this row as its first_log.
  logId_ = database_.LastInsertId();
  return std::nullopt;
}

std::optional<core::FileProblem> ArchiveWriter::BeginMore() { return Begin(); }

void ArchiveWriter::Fail(const std::string& reason) {
  // Only the first reason is kept, the one Commit reports.
  if (!failure_) failure_ = reason;
}

void ArchiveWriter::AddFrame(std::string_view frameText, std::int64_t lineNumber) {
  // After a failure the rest of the batch is skipped until Commit rolls it back.
  if (failure_) return;
  const std::string bytes = FrameBytesOf(frameText);
  const FrameKey key = KeyOfBytes(bytes);
  // A frame already held gets no row: its count in addedReceptions_ goes up, and its id is listed
  // in receivedAgain_ once, on the first count.
  if (const auto id = keys_.Find(key)) {
    const auto index = static_cast<std::size_t>(*id);
    // Growing by half again beyond the index spares a resize at each rising id: id 100 gives size
    // 151.
    if (index >= addedReceptions_.size()) addedReceptions_.resize(index + 1 + index / 2);
    if (addedReceptions_[index]++ == 0) receivedAgain_.push_back(*id);
    ++pending_.Known;
    return;
  }
  const auto byte = [&bytes](std::size_t i) {
    return static_cast<std::int64_t>(static_cast<unsigned char>(bytes[i]));
  };
  // bus_time is bytes 0 to 2, little-endian: 01 02 03 give 0x030201; page is byte 3.
  insertFrame_.BindInt(1, byte(0) | byte(1) << 8 | byte(2) << 16);
  insertFrame_.BindInt(2, byte(3));
  insertFrame_.BindBlob(3, bytes);
  insertFrame_.BindInt(4, logId_);
  insertFrame_.BindInt(5, lineNumber);
  if (BytesGiveBackText(frameText, bytes)) {
    insertFrame_.BindNull(6);
  } else {
    BindBytes(insertFrame_, 6, frameText);
  }
  if (insertFrame_.Next() != Statement::Step::Done) return Fail(database_.LastError());
  // The new frame enters keys_ at once, so a repeat later in the same batch counts as a reception.
  lastKnownId_ = database_.LastInsertId();
  keys_.Add(key, lastKnownId_);
  ++pending_.New;
}

void ArchiveWriter::WriteReceptions() {
  std::sort(receivedAgain_.begin(), receivedAgain_.end());
  for (const std::int64_t id : receivedAgain_) {
    std::uint32_t& added = addedReceptions_[static_cast<std::size_t>(id)];
    if (!failure_) {
      addReception_.BindInt(1, id);
      addReception_.BindInt(2, added);
      if (addReception_.Next() != Statement::Step::Done) Fail(database_.LastError());
    }
    // Counts are cleared even after a failure, so the next batch starts from zero.
    added = 0;
  }
  receivedAgain_.clear();
}

std::optional<core::FileProblem> ArchiveWriter::Commit(std::uint64_t logSize) {
  WriteReceptions();
  if (!failure_) {
    updateLog_.BindInt(1, logId_);
    updateLog_.BindInt(2, static_cast<std::int64_t>(logSize));
    updateLog_.BindInt(3, pending_.New);
    updateLog_.BindInt(4, pending_.Known);
    if (updateLog_.Next() != Statement::Step::Done) Fail(database_.LastError());
  }
  if (!failure_) {
    if (const auto reason = database_.Execute("COMMIT")) Fail(*reason);
  }
  // Any failure, from AddFrame, the receptions, the log row or COMMIT, rolls the whole batch back.
  if (failure_) {
    // Copied out before RollBack resets failure_.
    const std::string reason = *failure_;
    RollBack();
    return DatabaseProblem(path_, reason);
  }
  // Only a successful commit makes these counts the base for the next BeginMore.
  committed_ = pending_;
  return std::nullopt;
}

bool ArchiveWriter::HoldsNoLog() {
  const auto logs = database_.QueryInt("SELECT count(*) FROM log");
  // A failed count query gives false.
  return logs && *logs == 0;
}

void ArchiveWriter::RollBack() {
  database_.Execute("ROLLBACK");
  // Reception counts not yet written are cleared, so they are not added to the next batch.
  for (const std::int64_t id : receivedAgain_) addedReceptions_[static_cast<std::size_t>(id)] = 0;
  receivedAgain_.clear();
  // The frames added in the transaction are gone again: learn the archive's frames anew.
  keys_.Clear();
  // With 0 the next Begin reads every frame of the archive again.
  lastKnownId_ = 0;
  pending_ = committed_;
  failure_.reset();
}

}  // namespace archive
