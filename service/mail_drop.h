// Writes the outbox's queued e-mails into a Maildir, as RFC 5322 message files.
//
// The outbox row is the message: it commits with whatever caused it. After the commit
// deliver_pending() writes each row still pending into tmp/, renames it into new/ and
// only then marks the row sent. A crash between the rename and the mark leaves the row
// pending, and the next delivery writes the same file name again, so a message may
// arrive twice but is never lost.
#pragma once

#include "service/storage.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace cvn::service {

// The message text: Date, From, To, Subject, Message-ID and MIME headers, a blank line
// and the body, with CRLF line ends. A message with an attachment is multipart/mixed: the
// body as its text part, then the file in base64.
std::string format_message(const QueuedEmail &email, const std::string &from);

// The file name of a queued message in the Maildir (the same every time for one row).
std::string maildir_name(const QueuedEmail &email);

class MailDrop {
public:
  using Log = std::function<void(const std::string &line)>;

  // `dir` is the Maildir; it and tmp, new and cur are made (mode 0700) when missing.
  MailDrop(std::filesystem::path dir, std::string from, Log log);

  // Writes every pending row into the Maildir and marks it sent at `now`; returns how
  // many were written. A row that cannot be written stays pending and is logged (by id
  // only); the next call tries it again. Logs one line per message: its id and
  // recipient, never its subject or body.
  int deliver_pending(Storage &storage, UnixSeconds now);

  const std::filesystem::path &dir() const { return dir_; }

private:
  void write_file(const QueuedEmail &email);

  std::filesystem::path dir_;
  std::string from_;
  Log log_;
  // One delivery at a time into this Maildir in this process, however many MailDrops
  // (the app's operations, the website) write into it.
  std::mutex &mutex_;
};

} // namespace cvn::service
