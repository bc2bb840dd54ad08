// The typed GetControlPlan call of the QC service against a local server answering with about
// 2 MB (300 characteristics with limits, labels and failures), beside a plain libcurl POST of
// the same request bytes that reads the answer into a string; prints both and their ratio. Given
// two or more cores (taskset -c 6,7), the stand-in server runs on the first and both sides on the
// last, as a real service never shares its client's core; on one core all three share it.
#include <curl/curl.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <vector>
#include <cstdio>

#include "bench/alternate.h"
#include "services/qc_service.h"
#include "services/testing/local_http_server.h"

namespace lorvik {
namespace {

using testing_support::LocalHttpServer;

TXSString Text(const std::string& s) { return s; }

std::unique_ptr<qc::MLValue> Value(const char* culture, const std::string& text) {
  auto v = std::make_unique<qc::MLValue>();
  v->SetCulture(Text(culture));
  v->SetValue(Text(text));
  return v;
}

qc::ArrayOfMLValue Labels(const std::string& text) {
  qc::ArrayOfMLValue labels;
  labels.push_back(Value("de-DE", text + " (de)"));
  labels.push_back(Value("en-US", text + " (en)"));
  labels.push_back(Value("fr-FR", text + " (fr)"));
  return labels;
}

std::unique_ptr<qc::FMEAFailure> Failure(const std::string& id, int causes) {
  auto f = std::make_unique<qc::FMEAFailure>();
  f->SetFailureID(Text(id));
  f->SetLabel_(Labels("Failure " + id));
  f->SetUnchecked(false);
  qc::ArrayOfFMEAReactionAction actions;
  auto action = std::make_unique<qc::FMEAReactionAction>();
  action->SetActionID(Text(id + "-R"));
  action->SetLabel_(Labels("Reaction " + id));
  actions.push_back(std::move(action));
  f->SetReactionActions(std::move(actions));
  qc::ArrayOfFMEAFailure nested;
  for (int c = 0; c < causes; ++c) nested.push_back(Failure(id + "." + std::to_string(c), 0));
  f->SetCauses(std::move(nested));
  return f;
}

std::string ControlPlanAnswer(int characteristics) {
  qc::ControlPlan plan;
  plan.SetIfpID(Text("CP-4711"));
  plan.SetIfpIntegerID(4711);
  plan.SetIfpTitle(Labels("Housing, machined"));
  plan.SetSeries(true);
  qc::ArrayOfCharacteristic list;
  for (int i = 0; i < characteristics; ++i) {
    auto c = std::make_unique<qc::Characteristic>();
    const std::string n = std::to_string(i);
    c->SetCharacteristicID(Text("CH-" + n));
    c->SetCharacteristicKind(qc::CharacteristicKind::Product);
    c->SetCharacteristicSeOrtID(Text("{5B0C" + n + "-1F2E-4C3D-9A8B-7C6D5E4F3A2B}"));
    c->SetNumber(Text(n));
    c->SetLabel_(Labels("Diameter " + n));
    c->SetInspectionNote(Labels("Measure at 20 degrees"));
    c->SetLowerLimit(9.95 + i * 0.001);
    c->SetUpperLimit(10.05 + i * 0.001);
    c->SetTargetValue(10.0);
    c->SetLowerControlLimitX(9.97);
    c->SetUpperControlLimitX(10.03);
    c->SetLowerTolerance(-0.05);
    c->SetUpperTolerance(0.05);
    c->SetCpkLimit(1.33);
    c->SetDecimalPlaces(TXSInteger(3));
    c->SetSampleCount(TXSInteger(5));
    c->SetUnit_(Text("mm"));
    c->SetTrendId(qc::Trend::Rising);
    qc::ArrayOfFMEAFailure failures;
    failures.push_back(Failure("F" + n + "a", 2));
    failures.push_back(Failure("F" + n + "b", 2));
    failures.push_back(Failure("F" + n + "c", 1));
    c->SetFailures(std::move(failures));
    list.push_back(std::move(c));
  }
  plan.SetCharacteristics(std::move(list));
  TQCWriter w;
  w.BeginEnvelope("GetControlPlanResponse");
  w.Object({"GetControlPlanResult", "GetControlPlanResult", TQCKind::obj, qcOptional | qcNillable}, &plan);
  w.EndEnvelope("GetControlPlanResponse");
  return w.Text();
}

size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// The reference: the same bytes posted with the same headers, the answer kept as text.
std::string PlainPost(const std::string& url, const std::string& action, const std::string& request) {
  CURL* h = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
  headers = curl_slist_append(headers, ("SOAPAction: \"" + action + "\"").c_str());
  headers = curl_slist_append(headers, "Expect:");
  std::string body;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.data());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
  const CURLcode rc = curl_easy_perform(h);
  curl_slist_free_all(headers);
  curl_easy_cleanup(h);
  if (rc != CURLE_OK) throw std::runtime_error(curl_easy_strerror(rc));
  return body;
}

// The cores this process may use, in order.
std::vector<int> AllowedCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cores;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cores.push_back(c);
  return cores;
}

// Binds the calling thread to one core (a thread it starts afterwards inherits the binding).
bool RunOn(int core) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(core, &set);
  return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace
}  // namespace lorvik

int main() {
  using namespace lorvik;
  using Clock = std::chrono::steady_clock;
  constexpr int kRounds = 16;
  const std::string answer = ControlPlanAnswer(300);
  const std::vector<int> cores = AllowedCores();
  const bool apart = cores.size() >= 2 && RunOn(cores.front());  // the server thread starts here
  LocalHttpServer server(
      [&](const LocalHttpServer::Request&) {
        return LocalHttpServer::Answer{200, "OK", answer, 0, "text/xml; charset=utf-8"};
      },
      3 * kRounds + 2);
  if (apart && !RunOn(cores.back())) return 1;
  THTTPRIO transport;
  transport.URL = QCServiceURL("127.0.0.1", server.Port(), "QCService");
  IQCService service(transport);
  const auto warm = service.GetControlPlan(TXSString("CP-4711"));
  if (!warm || warm->Characteristics().size() != 300) return 1;
  const std::string request = server.Requests().back().body;
  const std::string action = service.SOAPAction("GetControlPlan");
  if (PlainPost(transport.URL, action, request) != answer) return 1;

  // Each measurement starts with what the one before it made already released (a held plan of
  // ten thousand objects changes what the next large allocation costs), and the two take turns
  // at going first (bench/alternate.h).
  std::vector<double> parse, post;
  // After both sides of a round, untimed for the ratio: what pugixml alone takes for the same text
  // (a floor of any DOM reading), and the transport's own POST of the call without reading the
  // answer.
  int calls = 0;
  const auto after_round = [&] {
    if (++calls % 2 != 0) return true;
    std::string copy = answer;
    const auto t1 = Clock::now();
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(copy.data(), copy.size())) return false;
    parse.push_back(Seconds(t1));
    const auto t2 = Clock::now();
    TQCHttpAnswer raw = transport.Post(action, request);
    post.push_back(Seconds(t2));
    if (raw.body != answer) return false;
    transport.Recycle(std::move(raw.body));
    return true;
  };
  const auto typed = [&] {
    const auto t0 = Clock::now();
    const double s = [&] {
      const auto plan = service.GetControlPlan(TXSString("CP-4711"));
      return plan && plan->Characteristics().size() == 300 ? Seconds(t0) : -1.0;
    }();
    return after_round() ? s : -1.0;
  };
  const auto plain = [&] {
    const auto t0 = Clock::now();
    const double s = [&] {
      const std::string text = PlainPost(transport.URL, action, request);
      return text.size() == answer.size() ? Seconds(t0) : -1.0;
    }();
    return after_round() ? s : -1.0;
  };
  const bench::Alternated t = bench::AlternateRounds(kRounds, typed, plain);
  if (t.failed) {
    bench::PrintRatio("ratio ", t);
    return 1;
  }
  std::printf("answer: %.2f MB, 300 characteristics, %d rounds (medians); ", answer.size() / 1048576.0, t.rounds);
  if (apart) std::printf("server on core %d, client on core %d\n", cores.front(), cores.back());
  else std::printf("server and client on one core\n");
  std::printf("typed GetControlPlan: %.2f ms; plain libcurl POST into a string: %.2f ms; ", t.ours * 1000,
              t.reference * 1000);
  bench::PrintRatio("ratio ", t, " (goal: within 2)");
  std::printf("of the typed call: the transport's POST alone %.2f ms, pugixml parsing the same text alone %.2f ms\n",
              bench::Median(post) * 1000, bench::Median(parse) * 1000);
  return 0;
}
