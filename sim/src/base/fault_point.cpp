#include "base/fault_point.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace zymsim {

namespace {

const int kExitFaultRefused = 4;

struct FaultState {
    std::mutex mutex;
    uint32_t requests = 0;
    uint32_t allocations = 0;
    FaultKind kind = FaultKind::None;
    uint32_t target = 0; /* the count at which the fault fires */
    uint32_t error = kFaultDefaultError;
    bool fired = false;
    std::FILE *log = nullptr;
    void (*exitReport)(std::FILE *) = nullptr;
};

FaultState &State()
{
    /* Never destroyed: allocations go on while the process ends. */
    static FaultState *state = new FaultState;
    return *state;
}

/* A decimal or 0x number that fits 32 bits; no sign, no blanks. */
bool ParseNumber(const std::string &text, uint32_t &out)
{
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() || !std::isxdigit((unsigned char)digits[0]))
        return false;
    errno = 0;
    char *end = nullptr;
    unsigned long long value = std::strtoull(digits.c_str(), &end, hex ? 16 : 10);
    if (errno || *end || value > 0xFFFFFFFFull)
        return false;
    out = (uint32_t)value;
    return true;
}

/* The text from `at` to the next colon; `at` then past it, or past the
 * end (size + 1) after the last field. */
std::string Field(const std::string &text, size_t &at)
{
    if (at > text.size())
        return std::string();
    size_t colon = text.find(':', at);
    std::string field = text.substr(at,
                                    colon == std::string::npos ? std::string::npos : colon - at);
    at = colon == std::string::npos ? text.size() + 1 : colon + 1;
    return field;
}

void WriteExitReport()
{
    FaultState &s = State();
    std::FILE *log;
    decltype(s.exitReport) report;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        log = s.log;
        report = s.exitReport;
    }
    /* Without the fault point's lock: the report takes the state lock, and
     * the allocation path counts its allocations with the state lock held. */
    if (log && report)
        report(log);
    if (log)
        std::fflush(log);
}

[[noreturn]] void Refuse(const char *variable, const char *value, const std::string &why)
{
    std::fprintf(stderr, "zymsim: %s=%s: %s\n", variable, value, why.c_str());
    std::fflush(stderr);
    std::_Exit(kExitFaultRefused);
}

/* Reads the variables once, before the first count: a malformed fault or
 * a log that cannot be written ends the process with exit code 4, as a
 * sweep point that is not the one asked for would prove nothing. */
void ReadEnvironment()
{
    FaultState &s = State();
    const char *fault = std::getenv("ZYMSIM_FAULT");
    if (fault && *fault) {
        FaultSpec spec;
        std::string error;
        if (!ParseFaultSpec(fault, spec, error))
            Refuse("ZYMSIM_FAULT", fault, error);
        s.kind = spec.kind;
        s.target = spec.nth;
        s.error = spec.error;
    }
    const char *log = std::getenv("ZYMSIM_FAULT_LOG");
    if (log && *log) {
        s.log = std::fopen(log, "w");
        if (!s.log)
            Refuse("ZYMSIM_FAULT_LOG", log, "cannot create the file");
        std::atexit(WriteExitReport);
    }
}

FaultState &Started()
{
    static std::once_flag once;
    std::call_once(once, ReadEnvironment);
    return State();
}

/* Counts one point; true when it is the armed one, with its error (read
 * under the lock, as arming changes it). */
bool Count(FaultKind kind, uint32_t &counter, const char *word,
           const std::function<std::string()> &name, uint32_t *error = nullptr)
{
    FaultState &s = Started();
    std::lock_guard<std::mutex> lock(s.mutex);
    counter++;
    if (s.log) {
        std::fprintf(s.log, "%s %u %s\n", word, counter, name().c_str());
        std::fflush(s.log);
    }
    if (s.kind != kind || counter != s.target)
        return false;
    s.fired = true;
    if (error)
        *error = s.error;
    return true;
}

}  // namespace

bool ParseFaultSpec(const std::string &text, FaultSpec &out, std::string &error)
{
    out = FaultSpec();
    if (text.empty())
        return true;
    const char *usage = "expected request:K, request:K:ERROR or allocation:K (K from 1; "
                        "ERROR a Windows error code other than 0), or nothing";
    size_t at = 0;
    std::string kind = Field(text, at);
    std::string nth = Field(text, at);
    bool hasError = at <= text.size();
    std::string code = hasError ? Field(text, at) : std::string();
    if (kind == "request")
        out.kind = FaultKind::Request;
    else if (kind == "allocation" && !hasError)
        out.kind = FaultKind::Allocation;
    else {
        error = usage;
        return false;
    }
    if (at <= text.size() || !ParseNumber(nth, out.nth) || out.nth == 0 ||
        (hasError && (!ParseNumber(code, out.error) || out.error == 0))) {
        error = usage;
        return false;
    }
    return true;
}

bool RequestFails(const std::function<std::string()> &name, uint32_t &error)
{
    FaultState &s = State();
    return Count(FaultKind::Request, s.requests, "request", name, &error);
}

bool AllocationFails(const char *allocator)
{
    FaultState &s = State();
    return Count(FaultKind::Allocation, s.allocations, "allocation",
                 [allocator] { return std::string(allocator); });
}

void ArmRequestFault(uint32_t nth, uint32_t error)
{
    FaultState &s = Started();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.kind = nth ? FaultKind::Request : FaultKind::None;
    s.target = s.requests + nth;
    s.error = error ? error : kFaultDefaultError;
    s.fired = false;
}

void ArmAllocationFault(uint32_t nth)
{
    FaultState &s = Started();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.kind = nth ? FaultKind::Allocation : FaultKind::None;
    s.target = s.allocations + nth;
    s.fired = false;
}

uint32_t RequestsCounted()
{
    FaultState &s = Started();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.requests;
}

uint32_t AllocationsCounted()
{
    FaultState &s = Started();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.allocations;
}

bool FaultFired()
{
    FaultState &s = Started();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.fired;
}

void SetExitReport(void (*report)(std::FILE *log))
{
    FaultState &s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.exitReport = report;
}

}  // namespace zymsim
