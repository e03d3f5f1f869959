// The SMTP relay of the outbox, on both engines, against a receiver on loopback: what is
// sent, when it is tried again, what is given up, and that relays sharing a database
// send each message once.
#include "service/mail_drop.h"
#include "service/mail_relay.h"
#include "service/smtp_url.h"

#include "service_test_support.h"
#include "smtp_receiver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

namespace cvn::service {
namespace {

using namespace std::chrono_literals;
using fixture::SmtpReceiver;

constexpr const char *kFrom = "Corvane <no-reply@corvane.invalid>";

TEST(SmtpUrl, ReadsEachFormAndRefusesTheRest) {
  struct Good {
    const char *url;
    bool tls, starttls;
    const char *host;
    int port;
    const char *user, *password, *described;
  };
  const Good good[] = {
      {"smtp://mail.internal", false, false, "mail.internal", 25, "", "",
       "smtp://mail.internal:25"},
      {"smtp://127.0.0.1:2525/", false, false, "127.0.0.1", 2525, "", "", "smtp://127.0.0.1:2525"},
      {"smtps://relay.example.com", true, false, "relay.example.com", 465, "", "",
       "smtps://relay.example.com:465"},
      {"smtp://ops:s%40cret@[::1]:587?starttls=required", false, true, "[::1]", 587, "ops",
       "s@cret", "smtp://ops:***@[::1]:587?starttls=required"},
      {"smtps://ops%2Bmail:p@ss:w@relay:465", true, false, "relay", 465, "ops+mail", "p@ss:w",
       "smtps://ops+mail:***@relay:465"},
  };
  for (const Good &g : good) {
    SCOPED_TRACE(g.url);
    std::string error;
    const auto s = parse_smtp_url(g.url, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->implicit_tls, g.tls);
    EXPECT_EQ(s->require_starttls, g.starttls);
    EXPECT_EQ(s->host, g.host);
    EXPECT_EQ(s->port, g.port);
    EXPECT_EQ(s->user, g.user);
    EXPECT_EQ(s->password, g.password);
    EXPECT_EQ(s->describe(), g.described);
    EXPECT_EQ(s->transfer_url().find('@'), std::string::npos);
  }
  for (const char *bad :
       {"", "mail.internal", "http://mail.internal", "smtp://", "smtp://:25", "smtp://host:0",
        "smtp://host:65536", "smtp://host:25x", "smtp://host:", "smtp://host/path",
        "smtp://host?starttls=optional", "smtps://host?starttls=required", "smtp://bad host",
        "smtp://:secret@host", "smtp://user%0d%0aRSET:pw@host", "smtp://user:pw%zz@host"}) {
    SCOPED_TRACE(bad);
    std::string error;
    EXPECT_FALSE(parse_smtp_url(bad, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find("secret"), std::string::npos);
  }
  EXPECT_EQ(resolve_smtp_url("smtp://flag", "smtp://env"), "smtp://flag");
  EXPECT_EQ(resolve_smtp_url(std::nullopt, "smtp://env"), "smtp://env");
  EXPECT_EQ(resolve_smtp_url(std::nullopt, ""), std::nullopt);
  EXPECT_EQ(resolve_smtp_url(std::nullopt, nullptr), std::nullopt);
}

TEST(RelayRetryDelay, DoublesUpToTheLongestLessAtMostAFifth) {
  struct Row {
    int failures;
    std::uint32_t jitter;
    UnixSeconds delay;
  };
  const Row rows[] = {
      {1, 0, 30},      {2, 0, 60}, {3, 0, 120}, {7, 0, 1920},   {8, 0, 3600},
      {1000, 0, 3600}, {1, 6, 24}, {1, 7, 30},  {8, 720, 2880},
  };
  for (const Row &r : rows)
    EXPECT_EQ(relay_retry_delay(r.failures, 30, 3600, r.jitter), r.delay)
        << r.failures << " failures, jitter " << r.jitter;
}

class ManualTime final : public TimeSource {
public:
  UnixSeconds now() const override { return now_; }
  void advance(UnixSeconds s) { now_ += s; }

private:
  std::atomic<UnixSeconds> now_{1'800'000'000};
};

class MailRelayTest : public fixture::EngineTest {
protected:
  std::int64_t queue(const std::string &to, const std::string &body = "Your code is 402913.\n") {
    return storage().transaction([&](UnitOfWork &uow) {
      return uow.outbox().enqueue({to, "Your Corvane verification code", body, time_->now()});
    });
  }
  QueuedEmail row(std::int64_t id) {
    for (const QueuedEmail &e :
         storage().read([](UnitOfWork &uow) { return uow.outbox().pending(); }))
      if (e.id == id) return e;
    ADD_FAILURE() << "message " << id << " is not in the outbox";
    return {};
  }
  RelayStatus status(std::int64_t id) {
    for (const OutboxEntry &e :
         storage().read([](UnitOfWork &uow) { return uow.outbox().list(1000); }))
      if (e.id == id) return e.relay;
    ADD_FAILURE() << "message " << id << " is not in the outbox";
    return {};
  }
  // Short timeouts: a test that waits for them has already failed.
  static RelaySettings settings() {
    RelaySettings s;
    s.from = kFrom;
    s.timeouts.connect = 2s;
    s.timeouts.send = 5s;
    return s;
  }
  std::unique_ptr<MailRelay> relay(Storage &on, const std::string &url,
                                   const RelaySettings &settings) {
    std::string error;
    const auto server = parse_smtp_url(url, error);
    EXPECT_TRUE(server) << error;
    return std::make_unique<MailRelay>(on, *server, settings, time_, [this](const std::string &l) {
      std::lock_guard lock(log_mutex_);
      log_.push_back(l);
    });
  }
  std::unique_ptr<MailRelay> relay(const RelaySettings &s = settings()) {
    return relay(storage(), receiver_.url(), s);
  }
  std::vector<std::string> log() {
    std::lock_guard lock(log_mutex_);
    return log_;
  }

  std::shared_ptr<ManualTime> time_ = std::make_shared<ManualTime>();
  SmtpReceiver receiver_;
  std::mutex log_mutex_;
  std::vector<std::string> log_;
};
INSTANTIATE_TEST_SUITE_P(Engines, MailRelayTest, fixture::kEngines, fixture::engine_name);

TEST_P(MailRelayTest, RelaysTheMaildirTextAndMarksItRelayed) {
  // A line that starts with a dot must arrive as written, through SMTP's dot-stuffing.
  const std::int64_t id = queue("lee@example.com", "Your code is 402913.\n.\n..and a dot line\n");
  auto r = relay();
  EXPECT_EQ(r->relay_due(), 1);

  const auto got = receiver_.messages();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].from, "no-reply@corvane.invalid");
  EXPECT_EQ(got[0].to, "lee@example.com");
  EXPECT_EQ(got[0].data, format_message(row(id), kFrom));
  const RelayStatus s = status(id);
  EXPECT_EQ(s.relayed_at, time_->now());
  EXPECT_EQ(s.attempts, 1);
  EXPECT_FALSE(s.failed_at);

  // Relayed is done: nothing more goes, however late.
  time_->advance(7 * 24 * 3600);
  EXPECT_EQ(r->relay_due(), 0);
  EXPECT_EQ(receiver_.connections(), 1);

  const auto lines = log();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "mail relay: message " + std::to_string(id) + " to lee@example.com relayed");
}

// Each row: what the receiver (or its absence) does on the first try.
struct TemporaryCase {
  const char *name;
  void (*fail)(SmtpReceiver::Replies &);
  const char *reason; // part of last_error
};

TEST_P(MailRelayTest, TemporaryFailuresAreTriedAgainAfterBackOff) {
  const TemporaryCase cases[] = {
      {"busy greeting", [](SmtpReceiver::Replies &r) { r.greeting = "421 4.3.2 busy"; }, "421"},
      // curl reads past lines that are no reply, until the connect timeout.
      {"greeting that is not SMTP", [](SmtpReceiver::Replies &r) { r.greeting = "hello there"; },
       "greeting: Timeout"},
      {"reply code out of range", [](SmtpReceiver::Replies &r) { r.greeting = "999 what"; },
       "greeting: 999 what"},
      {"sender refused (our setup)",
       [](SmtpReceiver::Replies &r) { r.mail = "553 5.7.1 sender not allowed"; }, "MAIL: 553"},
      {"mailbox busy", [](SmtpReceiver::Replies &r) { r.rcpt = "450 4.2.1 mailbox busy"; },
       "RCPT: 450"},
      {"no room after the message",
       [](SmtpReceiver::Replies &r) { r.after_data = "452 4.3.1 insufficient storage"; }, "452"},
  };
  RelaySettings settings = MailRelayTest::settings();
  settings.timeouts.connect = 500ms; // loopback; the garbage greeting waits this long
  auto r = relay(settings);
  int connections = 0;
  for (const TemporaryCase &c : cases) {
    SCOPED_TRACE(c.name);
    SmtpReceiver::Replies failing;
    c.fail(failing);
    receiver_.set_replies(failing);
    const std::int64_t id = queue("dana@example.com");
    const UnixSeconds queued = time_->now();

    EXPECT_EQ(r->relay_due(), 0);
    RelayStatus s = status(id);
    EXPECT_EQ(s.attempts, 1);
    EXPECT_FALSE(s.relayed_at);
    EXPECT_FALSE(s.failed_at);
    EXPECT_NE(s.last_error.find(c.reason), std::string::npos) << s.last_error;
    EXPECT_GE(s.next_at, queued + 24); // 30 s less a fifth at most
    EXPECT_LE(s.next_at, queued + 30);
    EXPECT_EQ(receiver_.connections(), ++connections);

    // Not before its time, even though the server is well again.
    receiver_.set_replies({});
    time_->advance(23);
    EXPECT_EQ(r->relay_due(), 0);
    EXPECT_EQ(receiver_.connections(), connections);

    time_->advance(8);
    EXPECT_EQ(r->relay_due(), 1);
    ++connections;
    s = status(id);
    EXPECT_EQ(s.relayed_at, time_->now());
    EXPECT_EQ(s.attempts, 2);
    EXPECT_EQ(s.last_error, "");
  }
  EXPECT_EQ(receiver_.messages().size(), std::size(cases));
}

TEST_P(MailRelayTest, NoServerListeningIsTriedAgainAndTheWaitDoubles) {
  // A port nothing listens on: bound and closed at once.
  std::string url;
  {
    SmtpReceiver gone;
    url = gone.url();
  }
  RelaySettings settings = MailRelayTest::settings();
  settings.first_retry_seconds = 100;
  auto r = relay(storage(), url, settings);
  const std::int64_t id = queue("dana@example.com");
  UnixSeconds previous_wait = 0;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    const UnixSeconds now = time_->now();
    EXPECT_EQ(r->relay_due(), 0);
    const RelayStatus s = status(id);
    EXPECT_EQ(s.attempts, attempt);
    EXPECT_NE(s.last_error.find("connect"), std::string::npos) << s.last_error;
    const UnixSeconds wait = s.next_at - now;
    EXPECT_GT(wait, previous_wait);
    EXPECT_LE(wait, 100 << (attempt - 1));
    EXPECT_GE(wait, (100 << (attempt - 1)) * 4 / 5);
    previous_wait = wait;
    time_->advance(wait);
  }
}

TEST_P(MailRelayTest, RefusedMessagesAreKeptAsFailedAndNotTriedAgain) {
  const std::pair<const char *, void (*)(SmtpReceiver::Replies &)> cases[] = {
      {"RCPT: 550", [](SmtpReceiver::Replies &r) { r.rcpt = "550 5.1.1 no such user"; }},
      {"DATA: 554", [](SmtpReceiver::Replies &r) { r.data = "554 5.7.1 not from you"; }},
      {"DATA: 552", [](SmtpReceiver::Replies &r) { r.after_data = "552 5.3.4 too big"; }},
  };
  auto r = relay();
  for (const auto &[reason, refuse] : cases) {
    SCOPED_TRACE(reason);
    SmtpReceiver::Replies refusing;
    refuse(refusing);
    receiver_.set_replies(refusing);
    const std::int64_t id = queue("nobody@example.com");
    const int before = receiver_.connections();
    EXPECT_EQ(r->relay_due(), 0);
    const RelayStatus s = status(id);
    EXPECT_EQ(s.failed_at, time_->now());
    EXPECT_EQ(s.attempts, 1);
    EXPECT_TRUE(s.last_error.starts_with(reason)) << s.last_error;

    receiver_.set_replies({});
    time_->advance(30 * 24 * 3600);
    EXPECT_EQ(r->relay_due(), 0);
    EXPECT_EQ(receiver_.connections(), before + 1);
    EXPECT_EQ(status(id).failed_at, s.failed_at);
    // Still there for the operator, and still the Maildir's to write.
    EXPECT_EQ(row(id).email.to, "nobody@example.com");
  }
  EXPECT_TRUE(receiver_.messages().empty());
  for (const std::string &line : log()) {
    EXPECT_NE(line.find("refused, not retried"), std::string::npos) << line;
    EXPECT_EQ(line.find("402913"), std::string::npos) << line;
  }
}

TEST_P(MailRelayTest, AMessageThatKeepsFailingIsGivenUpAfterTheLastTry) {
  RelaySettings settings = MailRelayTest::settings();
  settings.max_attempts = 2;
  auto r = relay(settings);
  SmtpReceiver::Replies busy;
  busy.rcpt = "451 4.3.0 try later";
  receiver_.set_replies(busy);
  const std::int64_t id = queue("dana@example.com");
  EXPECT_EQ(r->relay_due(), 0);
  EXPECT_FALSE(status(id).failed_at);
  time_->advance(3600);
  EXPECT_EQ(r->relay_due(), 0);
  const RelayStatus s = status(id);
  EXPECT_EQ(s.failed_at, time_->now());
  EXPECT_EQ(s.attempts, 2);
  EXPECT_EQ(s.last_error, "gave up after 2 tries; RCPT: 451 4.3.0 try later");
  time_->advance(3600);
  EXPECT_EQ(r->relay_due(), 0);
  EXPECT_EQ(receiver_.connections(), 2);
}

TEST_P(MailRelayTest, AMessageLeftMidSendIsRelayedAfterARestartOnceItsLeaseEnds) {
  RelaySettings settings = MailRelayTest::settings();
  settings.lease_seconds = 300;
  const std::int64_t left = queue("lee@example.com");
  // A relay that claimed it and died before an answer: its claim is all that is left.
  storage().transaction([&](UnitOfWork &uow) {
    ASSERT_EQ(uow.outbox().claim_for_relay(time_->now(), time_->now() + 300, 10).size(), 1u);
  });
  const std::int64_t later = queue("dana@example.com");
  storage_.reset();

  // A new process on the same data.
  auto r = relay(storage(), receiver_.url(), settings);
  EXPECT_EQ(r->relay_due(), 1);
  time_->advance(299);
  EXPECT_EQ(r->relay_due(), 0);
  time_->advance(1);
  EXPECT_EQ(r->relay_due(), 1);
  const auto got = receiver_.messages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].to, "dana@example.com");
  EXPECT_EQ(got[1].to, "lee@example.com");
  EXPECT_TRUE(status(left).relayed_at);
  EXPECT_TRUE(status(later).relayed_at);
}

TEST_P(MailRelayTest, TwoRelaysOnOneDatabaseSendEachMessageOnce) {
  constexpr int kMessages = 40;
  for (int i = 0; i < kMessages; ++i)
    queue("driver" + std::to_string(i) + "@example.com");
  RelaySettings settings = MailRelayTest::settings();
  settings.batch = 3;
  auto other_storage = db_->open();
  auto first = relay(storage(), receiver_.url(), settings);
  auto second = relay(*other_storage, receiver_.url(), settings);

  std::atomic<int> accepted{0};
  std::atomic<bool> go{false};
  auto work = [&](MailRelay &r) {
    while (!go)
      std::this_thread::yield();
    for (int pass = 0; pass < 5; ++pass)
      accepted += r.relay_due();
  };
  std::thread a(work, std::ref(*first)), b(work, std::ref(*second));
  go = true;
  a.join();
  b.join();

  EXPECT_EQ(accepted, kMessages);
  std::map<std::string, int> copies;
  for (const auto &m : receiver_.messages())
    ++copies[m.to];
  EXPECT_EQ(copies.size(), static_cast<std::size_t>(kMessages));
  for (const auto &[to, n] : copies)
    EXPECT_EQ(n, 1) << to;
  EXPECT_EQ(db_->scalar("SELECT COUNT(*) FROM outbox_email WHERE relayed_at IS NULL"), "0");
  EXPECT_EQ(db_->scalar("SELECT MAX(relay_attempts) FROM outbox_email"), "1");
}

TEST_P(MailRelayTest, QueuedMailWakesTheThreadAndStopEndsASendInProgress) {
  RelaySettings settings = MailRelayTest::settings();
  settings.poll = 1h; // only a wake-up can explain a prompt relay
  settings.timeouts.send = 60s;
  auto r = relay(settings);
  storage().on_mail_queued([&r] { r->wake(); });
  r->start();

  queue("lee@example.com");
  EXPECT_TRUE(receiver_.wait_for_messages(1, 5s));

  // A server that accepts and then says nothing: stop must not wait for the timeout.
  SmtpReceiver::Replies stalled;
  stalled.silent = true;
  receiver_.set_replies(stalled);
  const std::int64_t id = queue("dana@example.com");
  ASSERT_TRUE(receiver_.wait_for_connections(2, 5s));
  const auto started = std::chrono::steady_clock::now();
  r->stop();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
  storage().on_mail_queued({});

  // Cut short, uncounted, and due again at once for the next relay.
  const RelayStatus s = status(id);
  EXPECT_FALSE(s.relayed_at);
  EXPECT_FALSE(s.failed_at);
  EXPECT_EQ(s.attempts, 0);
  EXPECT_LE(s.next_at, time_->now());
  EXPECT_EQ(r->relay_due(), 0); // a stopped relay sends nothing more
}

} // namespace
} // namespace cvn::service
