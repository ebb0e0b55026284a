/* zymwlan retry: read, set, save and restore the retry limits of an access
 * category.  A saved file names its access category and backend, so that a
 * restore can refuse a file made for another one. */
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli.h"

namespace cli {

// `value` goes to the library, `name` is what users type and what saved files hold, and
// `description` appears only in messages.
struct AccessCategory {
    int32_t value;
    const char *name;
    const char *description;
};

static const AccessCategory kAccessCategories[] = {
    {ZymWlanAcBestEffort, "be", "best effort"},
    {ZymWlanAcBackground, "bk", "background"},
    {ZymWlanAcVideo, "vi", "video"},
    {ZymWlanAcVoice, "vo", "voice"},
};

static const AccessCategory *FindAccessCategory(const std::string &text)
{
    // The match is exact, on the short name or the decimal value: "vo" and "3" are found, "VO" and
    // "03" are not. The result points into the static table, so it stays valid and needs no
    // freeing; null means no match.
    for (const AccessCategory &ac : kAccessCategories) {
        if (text == ac.name || text == std::to_string(ac.value))
            return &ac;
    }
    return nullptr;
}

static std::string Describe(const AccessCategory &ac)
{
    return std::string(ac.name) + " (" + std::to_string(ac.value) + ", " + ac.description + ")";
}

/* The backend a blob belongs to, by its tag; "" when it has neither tag. */
static std::string BlobBackend(const std::vector<uint8_t> &blob)
{
    // Each tag is four characters padded with spaces, and just those four are compared, not the
    // literal's closing zero. The size test comes first so that a short blob is never read past
    // its end.
    if (blob.size() >= 4 && std::equal(blob.begin(), blob.begin() + 4, "TID "))
        return "TID";
    if (blob.size() >= 4 && std::equal(blob.begin(), blob.begin() + 4, "AC  "))
        return "AC";
    return "";
}

// Tells the adapter's backend from the size of its restore blob alone, so RunRestore needs no blob
// contents from the adapter. The result for other sizes is "unknown" and not "", so it can never
// equal what BlobBackend returns for an untagged blob.
static std::string BackendOfSize(uint32_t blobSize)
{
    if (blobSize == ZYMWLAN_TID_RESTORE_BLOB_SIZE)
        return "TID";
    if (blobSize == ZYMWLAN_AC_RESTORE_BLOB_SIZE)
        return "AC";
    return "unknown";
}

// One object serves all four retry actions; `limit` is filled only by `set`, and `file` only by
// `save` and `restore`.
struct RetryArgs {
    std::string accessCategory;
    int limit = 0;
    std::string file;
};

/* Opens the session once the access category is known; 0 or an exit code. */
static int Prepare(const Options &options, const RetryArgs &args, Session &session,
                   const AccessCategory *&ac)
{
    // Checked before the session opens, so a mistyped category is a usage error even when no
    // adapter answers. When the result is 0, `ac` is not null, and the callers rely on that.
    ac = FindAccessCategory(args.accessCategory);
    if (!ac)
        return ReportError("bad access category '" + args.accessCategory +
                               "': expected be, bk, vi, vo or 0 to 3",
                           kExitUsage);
    return session.Open(options);
}

static int RunGet(const Options &options, const RetryArgs &args)
{
    Session session;
    const AccessCategory *ac;
    if (int code = Prepare(options, args, session, ac))
        return code;
    // The structure starts with its own size, which is set before the library gets it; the two
    // limits are zeroed until the call fills them.
    ZymWlanFrameRetryInfo info = {sizeof info, 0, 0};
    ZymWlanStatus status = ZymWlanApiGetFrameRetryInfo(session.handle(), ac->value, &info);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanApiGetFrameRetryInfo", status);
    if (options.json)
        std::cout << "{\"accessCategory\": \"" << ac->name << "\", \"retryLimit1\": "
                  << info.retryLimit1 << ", \"retryLimit2\": " << info.retryLimit2 << "}\n";
    else
        std::cout << "retry limits of " << Describe(*ac) << ": " << info.retryLimit1 << ", "
                  << info.retryLimit2 << "\n";
    return kExitOk;
}

static int RunSet(const Options &options, const RetryArgs &args)
{
    Session session;
    const AccessCategory *ac;
    if (int code = Prepare(options, args, session, ac))
        return code;
    // The single LIMIT goes into both retry limits. Its range, 0 to 255, is enforced by the option
    // check in AddRetryCommand and not here.
    ZymWlanFrameRetryInfo info = {sizeof info, args.limit, args.limit};
    ZymWlanStatus status = ZymWlanApiSetFrameRetryInfo(session.handle(), ac->value, &info);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanApiSetFrameRetryInfo", status);
    if (options.json)
        std::cout << "{\"accessCategory\": \"" << ac->name << "\", \"retryLimit1\": " << args.limit
                  << ", \"retryLimit2\": " << args.limit << "}\n";
    else
        std::cout << "retry limits of " << Describe(*ac) << " set to " << args.limit << "\n";
    return kExitOk;
}

static int RunSave(const Options &options, const RetryArgs &args)
{
    Session session;
    const AccessCategory *ac;
    if (int code = Prepare(options, args, session, ac))
        return code;
    // The blob is fetched in two calls: the first passes no buffer and only learns the size, the
    // second fills a buffer of that size.
    uint32_t size = 0;
    ZymWlanStatus status =
        ZymWlanApiGetFrameRetryRestoreBlob(session.handle(), ac->value, nullptr, &size);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanApiGetFrameRetryRestoreBlob", status);
    std::vector<uint8_t> blob(size);
    status = ZymWlanApiGetFrameRetryRestoreBlob(session.handle(), ac->value, blob.data(), &size);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanApiGetFrameRetryRestoreBlob", status);
    // The second call gets `size` by pointer as well, so the vector is fitted to the length it
    // reports before the bytes are written out as hex.
    blob.resize(size);

    // RunRestore reads back only "accessCategory" and "blob". It works out the backend from the
    // tag inside the blob, so "backend" here is for people reading the file.
    nlohmann::json saved = {{"accessCategory", ac->name},
                            {"backend", BlobBackend(blob)},
                            {"blob", Hex(blob.data(), blob.size())}};
    std::ofstream out(args.file, std::ios::binary | std::ios::trunc);
    out << saved.dump(2) << "\n";
    // Closed before the test, because closing flushes the buffer: a full disk may show only then.
    // The one test below covers failures to open, write and close.
    out.close();
    if (!out)
        return ReportError("cannot write " + args.file, kExitUsage);
    if (options.json)
        std::cout << "{\"accessCategory\": \"" << ac->name << "\", \"backend\": "
                  << JsonString(BlobBackend(blob))
                  << ", \"blob\": " << JsonString(Hex(blob.data(), blob.size()))
                  << ", \"savedTo\": " << JsonString(args.file) << "}\n";
    else
        std::cout << "saved the retry settings of " << Describe(*ac) << " to " << args.file << "\n";
    return kExitOk;
}

/* Reads a file written by `retry save`; "" or the reason it is unusable. */
static std::string ReadSavedBlob(const std::string &file, std::string &acName,
                                 std::vector<uint8_t> &blob)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return "cannot read " + file;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value and gets the same
    // message as a file of the wrong shape.
    nlohmann::json saved = nlohmann::json::parse(text.str(), nullptr, false);
    // The order matters: the value must be an object before its keys are looked up, and a key must
    // exist and hold text before it is read as a string.
    if (saved.is_discarded() || !saved.is_object() || !saved.contains("accessCategory") ||
        !saved["accessCategory"].is_string() || !saved.contains("blob") ||
        !saved["blob"].is_string())
        return file + " is not a file written by 'zymwlan retry save'";
    acName = saved["accessCategory"].get<std::string>();
    if (!ParseHex(saved["blob"].get<std::string>(), blob))
        return file + ": the blob is not hex text";
    return "";
}

static int RunRestore(const Options &options, const RetryArgs &args)
{
    std::string savedAc;
    std::vector<uint8_t> blob;
    // The file is read before the adapter is opened, so an unusable file is reported without
    // touching the driver.
    std::string problem = ReadSavedBlob(args.file, savedAc, blob);
    if (!problem.empty())
        return ReportError(problem, kExitUsage);
    Session session;
    const AccessCategory *ac;
    if (int code = Prepare(options, args, session, ac))
        return code;
    // Compared with the table's short name and not with what the user typed, so giving the
    // category by number works too.
    if (savedAc != ac->name)
        return ReportError(args.file + " holds the settings of access category " + savedAc +
                               ", not of " + Describe(*ac),
                           kExitUsage);

    // Passing no buffer asks only for the size, which is enough to tell which backend this adapter
    // uses.
    uint32_t size = 0;
    ZymWlanStatus status =
        ZymWlanApiGetFrameRetryRestoreBlob(session.handle(), ac->value, nullptr, &size);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanApiGetFrameRetryRestoreBlob", status);
    std::string adapterBackend = BackendOfSize(size);
    std::string fileBackend = BlobBackend(blob);
    // A blob without a known tag is always refused here, even if the adapter's size is not
    // recognised either, because "" and "unknown" differ.
    if (fileBackend != adapterBackend)
        return ReportError(args.file + " was saved with the " +
                               (fileBackend.empty() ? "unknown" : fileBackend) +
                               " backend; this adapter uses the " + adapterBackend + " backend",
                           kExitUsage);

    status = ZymWlanApiSetFrameRetryRestoreBlob(session.handle(), ac->value, blob.data(),
                                                (uint32_t)blob.size());
    // The category name in the file and the blob are separate values, so the library can still
    // find that the blob belongs elsewhere after the names matched. That case gets a message
    // naming the file.
    if (status == ZymWlanTidMismatch)
        return ReportError(args.file + " does not belong to access category " + Describe(*ac) +
                               ": ZymWlanTidMismatch (17)",
                           kExitStatus);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanApiSetFrameRetryRestoreBlob", status);
    if (options.json)
        std::cout << "{\"accessCategory\": \"" << ac->name << "\", \"restoredFrom\": "
                  << JsonString(args.file) << "}\n";
    else
        std::cout << "restored the retry settings of " << Describe(*ac) << " from " << args.file
                  << "\n";
    return kExitOk;
}

using RetryRun = int (*)(const Options &, const RetryArgs &);

// Sets up what the four actions share and returns the subcommand, so that the caller can add its
// own argument. AC is added first, which makes it the first positional word, before LIMIT or FILE.
static CLI::App *AddRetryAction(CLI::App *retry, const char *name, const char *help,
                                const char *examples, Options &options, Command &run,
                                std::shared_ptr<RetryArgs> args, RetryRun action)
{
    CLI::App *sub = retry->add_subcommand(name, help);
    sub->footer(std::string("Examples:\n") + examples);
    sub->add_option("AC", args->accessCategory, "Access category: be, bk, vi, vo or 0 to 3")
        ->required();
    // `args` and `action` are captured by value and outlive this call; `options` and `run` are
    // references to the caller's objects.
    sub->callback([&options, &run, args, action] {
        run = [&options, args, action] { return action(options, *args); };
    });
    return sub;
}

void AddRetryCommand(CLI::App &app, Options &options, Command &run)
{
    CLI::App *retry = app.add_subcommand("retry", "Read, set, save and restore retry limits");
    // Exactly one action is needed, so a bare `zymwlan retry` is a parse error.
    retry->require_subcommand(1);
    retry->footer("Examples:\n  zymwlan retry get vo\n  zymwlan retry set be 7\n"
                  "  zymwlan retry save be be.json\n  zymwlan retry restore be be.json");
    // The actions can share one object because a command line runs only one of them.
    auto args = std::make_shared<RetryArgs>();
    AddRetryAction(retry, "get", "Show the two retry limits of an access category",
                   "  zymwlan retry get vo\n  zymwlan retry get 0 --json", options, run, args, RunGet);
    AddRetryAction(retry, "set", "Set both retry limits of an access category",
                   "  zymwlan retry set be 7\n  zymwlan retry set 3 15 --json", options, run, args,
                   RunSet)
        ->add_option("LIMIT", args->limit, "Retry limit, 0 to 255")
        ->required()
        ->check(CLI::Range(0, 255));
    AddRetryAction(retry, "save", "Save an access category's settings to a file",
                   "  zymwlan retry save be be.json", options, run, args, RunSave)
        ->add_option("FILE", args->file, "File to write")
        ->required();
    AddRetryAction(retry, "restore", "Restore an access category's settings from a saved file",
                   "  zymwlan retry restore be be.json", options, run, args, RunRestore)
        ->add_option("FILE", args->file, "File written by 'zymwlan retry save'")
        ->required();
}

}  // namespace cli
