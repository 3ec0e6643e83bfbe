/*
 * Runs HTTP transfers on one thread that owns the curl handles. StartTransfer puts a request in a
 * queue guarded by queue_mutex_; Run takes it over, gives it an easy handle, drives all active
 * handles together and passes each outcome to Finish, which holds it for the main thread's Poll.
 * Cancelling works through the shared call's atomic flag, which the thread looks at before
 * starting, while receiving and once per loop. Stopping drops queued and active requests without a
 * result.
 */
#include "engine/platform/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <list>

namespace engine {

namespace {

// How long the transfer thread sleeps in curl between looks at cancelled requests.
constexpr int kPollMilliseconds = 50;

// Process-wide curl setup has to come before the first handle, and call_once keeps it to one run
// however many clients are made.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One running request. curl holds pointers to this object and to its error_buffer, so it must not
// move or die before its easy handle is cleaned up.
struct Transfer {
  std::shared_ptr<HttpCall> call;
  HttpOptions options;
  CURL* easy = nullptr;
  std::string body;
  bool too_large = false;
  char error_buffer[CURL_ERROR_SIZE] = {};
};

// Returning anything other than n makes curl abort the transfer, which is how a cancel or an
// oversized body ends it. With max_bytes 100 and 90 bytes stored, a chunk of 20 would make 110, so
// nothing is appended and too_large is set.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->call->cancelled) return 0;
  if (t->body.size() + n > t->options.max_bytes) {
    t->too_large = true;
    return 0;  // curl stops the transfer with a write error
  }
  t->body.append(data, n);
  return n;
}

// At least 1, because curl reads a timeout of 0 as "use the default", which for the whole transfer
// means no limit. 0.0005 seconds truncates to 0 and becomes 1.
long Milliseconds(float seconds) { return std::max(1L, static_cast<long>(seconds * 1000.f)); }

// Needs t.options filled in and t at its final address, since the handle keeps pointers into t.
// The URL is copied by curl, so the caller's string may go afterwards.
CURL* MakeEasy(Transfer& t, const std::string& url) {
  CURL* e = curl_easy_init();
  if (!e) return nullptr;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, t.options.allow_file_urls ? "http,https,file" : "http,https");
  // Set apart from the first URL's protocols: even a request that may read file URLs cannot be
  // redirected to one.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  // Clamped because curl takes -1 as unlimited redirects.
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, t.options.max_redirects)));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(t.options.timeout_seconds));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(t.options.connect_timeout_seconds));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // Keeps curl from using signals for timeouts, which do not mix with a multi-threaded program.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.options.max_bytes));
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Kestrin/" KESTRIN_VERSION);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error_buffer);
  if (t.options.head_only) curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  return e;
}

// Reads the easy handle, so it must run before drop frees it.
HttpResponse Result(Transfer& t, CURLcode code) {
  HttpResponse r;
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  r.status = static_cast<int>(status);
  const std::string detail = t.error_buffer[0] ? t.error_buffer : curl_easy_strerror(code);
  // Tested first: when WriteBody stops an oversized body, curl reports a write error, which would
  // otherwise end up as Transfer.
  if (t.too_large || code == CURLE_FILESIZE_EXCEEDED) {
    r.error = HttpError::TooLarge;
    r.error_text = "the response is larger than " + std::to_string(t.options.max_bytes) + " bytes";
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    r.error = HttpError::Timeout;
    r.error_text = "no answer in time: " + detail;
  } else if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY ||
             code == CURLE_COULDNT_CONNECT) {
    r.error = HttpError::NoConnection;
    r.error_text = detail;
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
    r.error = HttpError::BadUrl;
    r.error_text = detail;
  } else if (code != CURLE_OK) {
    r.error = HttpError::Transfer;
    r.error_text = detail;
  } else if (status >= 400) {
    r.error = HttpError::Status;
    r.error_text = "HTTP " + std::to_string(status);
  }
  // Only a success keeps its body; a 404 page is discarded and leaves just "HTTP 404".
  if (r.ok()) r.body = std::move(t.body);
  // Text from the far side stays on one line.
  std::replace_if(r.error_text.begin(), r.error_text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return r;
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
  GlobalInit();
  // Must be set before the thread starts, as Run reads multi_ once at its beginning.
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { Run(); });
}

CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    stop_ = true;
  }
  // The thread may be asleep in either of two places, so both are woken: wake_ when it is idle,
  // curl_multi_wakeup when it waits inside curl. The join comes before the cleanup because Run
  // still removes its handles on the way out.
  wake_.notify_all();
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
  if (thread_.joinable()) thread_.join();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlHttpClient::StartTransfer(std::shared_ptr<HttpCall> call, std::string url, HttpOptions options) {
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    pending_.push_back({std::move(call), std::move(url), options});
  }
  wake_.notify_all();
  // Cuts short a wait in curl_multi_poll. A wakeup sent just before that wait begins still ends it
  // at once, so the new request is not held up.
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void CurlHttpClient::Run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::list<Transfer> active;  // stable addresses: curl keeps pointers to them
  auto drop = [&](std::list<Transfer>::iterator it) {
    curl_multi_remove_handle(multi, it->easy);
    curl_easy_cleanup(it->easy);
    return active.erase(it);
  };
  while (true) {
    std::deque<Pending> incoming;
    {
      std::unique_lock<std::mutex> lock(queue_mutex_);
      // Nothing to do: sleep until a request comes (or the client goes).
      wake_.wait(lock, [&] { return stop_ || !pending_.empty() || !active.empty(); });
      if (stop_) break;
      // Takes the whole queue in one swap, so handles are set up without the lock and
      // StartTransfer does not block on them.
      incoming.swap(pending_);
    }
    for (Pending& p : incoming) {
      if (p.call->cancelled) continue;
      Transfer& t = active.emplace_back();
      t.call = std::move(p.call);
      t.options = p.options;
      t.easy = MakeEasy(t, p.url);
      if (!t.easy) {
        HttpResponse r;
        r.error = HttpError::Transfer;
        r.error_text = "the HTTP client could not start a transfer";
        Finish(t.call, std::move(r));
        active.pop_back();
        continue;
      }
      curl_multi_add_handle(multi, t.easy);
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = std::find_if(active.begin(), active.end(), [&](const Transfer& t) { return t.easy == msg->easy_handle; });
      if (it == active.end()) continue;
      // The result code is read before drop, because removing the handle invalidates msg.
      if (!it->call->cancelled) Finish(it->call, Result(*it, msg->data.result));
      drop(it);
    }
    // Catches cancelled transfers that receive no data, which WriteBody would never see.
    for (auto it = active.begin(); it != active.end();) it = it->call->cancelled ? drop(it) : std::next(it);
    if (!active.empty()) curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
  }
  while (!active.empty()) drop(active.begin());
}

}  // namespace engine
