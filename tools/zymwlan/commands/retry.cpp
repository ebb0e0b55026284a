/* zymwlan retry: read, set, save and restore the retry limits of an access
 * category.  A saved file names its access category and backend and carries
 * a check value over both and the blob, so that a restore can refuse a file
 * made for another category or adapter, or edited since. */
#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "commands/commands.h"
#include "session/session.h"
#include "terminal/files.h"
#include "terminal/report.h"
#include "text/parse.h"
#include "text/text.h"

namespace cli {

// Reads and changes retry limits per access category, and moves the driver's restore blob to and
// from a JSON file. The four actions share one RetryArgs and go through Prepare, which resolves
// the category before opening the session. Save writes the blob with its category, backend and
// check value. Restore runs the file through ReadSavedBlob first, then compares it with the
// requested category and the adapter's backend, and only after that hands the blob to the driver.
struct AccessCategory {
    int32_t value;
    const char *name;
    const char *description;
    uint8_t tids[2]; /* the traffic identifiers that a TID blob names */
};

// The TID pairs are in the order in which a TID blob must name them; ReadSavedBlob compares
// position by position.
static const AccessCategory kAccessCategories[] = {
    {ZymWlanAcBestEffort, "be", "best effort", {0, 3}},
    {ZymWlanAcBackground, "bk", "background", {1, 2}},
    {ZymWlanAcVideo, "vi", "video", {4, 5}},
    {ZymWlanAcVoice, "vo", "voice", {6, 7}},
};

// Accepts the short name or the decimal number, compared exactly, so "BE" and "00" find nothing.
// The result points into the static table and stays valid; null means no match.
static const AccessCategory *FindAccessCategory(const std::string &text)
{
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
    // The size is tested first so that a short or empty blob is never read past its end. Tags are
    // four bytes, padded with spaces: one for TID, two for AC.
    if (blob.size() >= 4 && std::equal(blob.begin(), blob.begin() + 4, "TID "))
        return "TID";
    if (blob.size() >= 4 && std::equal(blob.begin(), blob.begin() + 4, "AC  "))
        return "AC";
    return "";
}

// Anything other than "TID" gets the AC size, so the backend must have been checked before;
// ReadSavedBlob does that.
static uint32_t BlobSizeOf(const std::string &backend)
{
    return backend == "TID" ? ZYMWLAN_TID_RESTORE_BLOB_SIZE : ZYMWLAN_AC_RESTORE_BLOB_SIZE;
}

// The reverse of BlobSizeOf, used on the size the adapter reports. "unknown" equals neither valid
// backend, so a restore is then refused.
static std::string BackendOfSize(uint32_t blobSize)
{
    if (blobSize == ZYMWLAN_TID_RESTORE_BLOB_SIZE)
        return "TID";
    if (blobSize == ZYMWLAN_AC_RESTORE_BLOB_SIZE)
        return "AC";
    return "unknown";
}

/* FNV-1a over what a saved file says, as 8 hex digits. */
static std::string CheckValue(const std::string &acName, const std::string &backend,
                              const std::string &blobHex)
{
    uint32_t hash = 2166136261u;
    // Unsigned char keeps bytes above 0x7F from being sign-extended into the upper bits. The
    // slashes mark where one field ends, and the multiplication wraps modulo 2 to the 32nd, as the
    // hash requires.
    for (unsigned char c : acName + "/" + backend + "/" + blobHex)
        hash = (hash ^ c) * 16777619u;
    // Eight digits and the terminating null take 9 of the 12 bytes; %08x keeps leading zeros, so
    // the text has the same length for every hash.
    char text[12];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// One object serves all four actions; limit is filled by set, and file by save and restore.
struct RetryArgs {
    std::string accessCategory;
    int limit = 0;
    std::string file;
};

/* Opens the session once the access category is known; 0 or an exit code. */
static int Prepare(const Options &options, const RetryArgs &args, Session &session,
                   const AccessCategory *&ac)
{
    // Set before the session is opened, so a mistyped category fails without touching the driver.
    // When this function returns 0, ac points to a table entry and callers use it without a check.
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
    // The first member is the structure's size; both limits start at zero and are filled by the
    // call.
    ZymWlanFrameRetryInfo info = {sizeof info, 0, 0};
    ZymWlanStatus status = ZymWlanApiGetFrameRetryInfo(session.handle(), ac->value, &info);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanApiGetFrameRetryInfo", status);
    if (options.json)
        std::cout << "{\"accessCategory\": \"" << ac->name
                  << "\", \"retryLimit1\": " << info.retryLimit1
                  << ", \"retryLimit2\": " << info.retryLimit2 << "}\n";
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
    // The single LIMIT goes into both fields, so "retry set be 7" asks for 7 and 7.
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
    // The blob is fetched in two calls: a null buffer asks for the size, then a buffer of that
    // size receives the bytes.
    uint32_t size = 0;
    ZymWlanStatus status = ZymWlanApiGetFrameRetryRestoreBlob(session.handle(), ac->value, nullptr,
                                                              &size);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanApiGetFrameRetryRestoreBlob", status);
    std::vector<uint8_t> blob(size);
    status = ZymWlanApiGetFrameRetryRestoreBlob(session.handle(), ac->value, blob.data(), &size);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanApiGetFrameRetryRestoreBlob", status);
    // The second call writes size again, so the vector is cut to that figure before the tag, the
    // hex text and the check value are taken from it.
    blob.resize(size);

    std::string backend = BlobBackend(blob);
    std::string blobHex = Hex(blob.data(), blob.size());
    // Stores the table's name and not what the user typed, so a category given by number is saved
    // under its short name. The check value is computed over exactly the three strings written
    // here.
    nlohmann::json saved = {{"accessCategory", ac->name},
                            {"backend", backend},
                            {"blob", blobHex},
                            {"check", CheckValue(ac->name, backend, blobHex)}};
    std::string error;
    if (!WriteWholeFile(args.file, saved.dump(2) + "\n", error))
        return ReportError(error, kExitUsage);
    if (options.json)
        std::cout << "{\"accessCategory\": \"" << ac->name
                  << "\", \"backend\": " << JsonString(backend)
                  << ", \"blob\": " << JsonString(blobHex)
                  << ", \"savedTo\": " << JsonString(args.file) << "}\n";
    else
        std::cout << "saved the retry settings of " << Describe(*ac) << " to " << args.file << "\n";
    return kExitOk;
}

struct SavedBlob {
    std::string accessCategory;
    std::string backend;
    std::vector<uint8_t> blob;
};

// The key is looked up first because indexing a const JSON object with a missing key is undefined
// behaviour in this library.
static bool IsStringField(const nlohmann::json &saved, const char *name)
{
    return saved.contains(name) && saved[name].is_string();
}

/* Reads a file written by `retry save` and checks it against itself: the
 * backend against the blob's tag and size, the check value, and a TID blob's
 * TIDs against the access category.  "" or the reason it is refused. */
static std::string ReadSavedBlob(const std::string &file, SavedBlob &out)
{
    std::string text, error;
    if (!ReadWholeFile(file, text, error))
        return error;
    // The false argument turns exceptions off; malformed text comes back as a discarded value,
    // which the next test catches before it looks for fields.
    nlohmann::json saved = nlohmann::json::parse(text, nullptr, false);
    if (saved.is_discarded() || !saved.is_object() || !IsStringField(saved, "accessCategory") ||
        !IsStringField(saved, "backend") || !IsStringField(saved, "blob"))
        return file + " is not a file written by 'zymwlan retry save' (expected the strings "
                      "accessCategory, backend and blob)";
    out.accessCategory = saved["accessCategory"].get<std::string>();
    out.backend = saved["backend"].get<std::string>();
    std::string blobHex = saved["blob"].get<std::string>();
    // The lookup also takes a number, but the check value covers the stored text, so changing "be"
    // to its number in a file that has a check value is refused further down.
    const AccessCategory *ac = FindAccessCategory(out.accessCategory);
    if (!ac)
        return file + ": accessCategory is '" + out.accessCategory + "'; expected be, bk, vi or vo";
    if (out.backend != "TID" && out.backend != "AC")
        return file + ": backend is '" + out.backend + "'; expected TID or AC";
    if (!ParseHex(blobHex, out.blob))
        return file + ": the blob is not hex text";
    std::string tag = BlobBackend(out.blob);
    // The backend string and the tag inside the blob must agree, so changing just one of them is
    // caught even in a file without a check value.
    if (tag != out.backend)
        return file + ": the blob's tag is " + (tag.empty() ? "neither TID nor AC" : tag) +
               "; expected " + out.backend + " as its backend says";
    uint32_t size = BlobSizeOf(out.backend);
    // An exact match is required: besides refusing cut or extended blobs, it comes before the
    // fixed offsets are read below.
    if (out.blob.size() != size)
        return file + ": the blob has " + std::to_string(out.blob.size()) + " bytes; expected " +
               std::to_string(size) + " for the " + out.backend + " backend";
    // The hash runs over the hex text as it stands in the file, so even a change of letter case in
    // the blob counts as an edit.
    if (saved.contains("check")) {
        std::string expected = CheckValue(out.accessCategory, out.backend, blobHex);
        if (!saved["check"].is_string() || saved["check"].get<std::string>() != expected)
            return file + " was changed after it was saved: its check value does not match";
    } else {
        Warn(file + " has no check value; only the blob itself can vouch for its access category");
    }
    if (out.backend == "TID") {
        // Four bytes, lowest first: 02 00 00 00 gives 2. Each is widened to uint32_t before the
        // shift, as a byte of 0x80 or more shifted by 24 would not fit a signed int.
        uint32_t count = (uint32_t)out.blob[8] | (uint32_t)out.blob[9] << 8 |
                         (uint32_t)out.blob[10] << 16 | (uint32_t)out.blob[11] << 24;
        // For voice the blob must hold 2 pairs, with 6 in byte 4 and 7 in byte 6. The same numbers
        // in the other order are refused too.
        if (count != 2 || out.blob[4] != ac->tids[0] || out.blob[6] != ac->tids[1])
            return file + ": the blob names TIDs " + std::to_string(out.blob[4]) + " and " +
                   std::to_string(out.blob[6]) + " (" + std::to_string(count) +
                   " pairs); expected TIDs " + std::to_string(ac->tids[0]) + " and " +
                   std::to_string(ac->tids[1]) + " of " + Describe(*ac);
    }
    return "";
}

static int RunRestore(const Options &options, const RetryArgs &args)
{
    SavedBlob saved;
    // The file is checked in full before the session is opened, so a damaged file is reported even
    // with no adapter present.
    std::string problem = ReadSavedBlob(args.file, saved);
    if (!problem.empty())
        return ReportError(problem, kExitUsage);
    Session session;
    const AccessCategory *ac;
    if (int code = Prepare(options, args, session, ac))
        return code;
    const AccessCategory *savedAc = FindAccessCategory(saved.accessCategory);
    // savedAc cannot be null here, because ReadSavedBlob has refused unknown categories. Values
    // are compared, so it does not matter whether the user typed the name or the number.
    if (savedAc->value != ac->value)
        return ReportError(args.file + " holds the settings of " + Describe(*savedAc) +
                               "; expected " + Describe(*ac),
                           kExitUsage);

    // Only the size is asked for: it tells which backend this adapter uses, and the adapter's
    // current blob is not read.
    uint32_t size = 0;
    ZymWlanStatus status = ZymWlanApiGetFrameRetryRestoreBlob(session.handle(), ac->value, nullptr,
                                                              &size);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanApiGetFrameRetryRestoreBlob", status);
    std::string adapterBackend = BackendOfSize(size);
    if (saved.backend != adapterBackend)
        return ReportError(args.file + " was saved with the " + saved.backend +
                               " backend; expected the " + adapterBackend +
                               " backend of this adapter",
                           kExitUsage);

    status = ZymWlanApiSetFrameRetryRestoreBlob(session.handle(), ac->value, saved.blob.data(),
                                                (uint32_t)saved.blob.size());
    // The driver's own mismatch answer gets a message naming the file and category, which says
    // more than the bare status.
    if (status == ZymWlanTidMismatch)
        return ReportStatusMessage(args.file + " does not belong to " + Describe(*ac), status);
    if (status != ZymWlanSuccess)
        return ReportStatus("ZymWlanApiSetFrameRetryRestoreBlob", status);
    if (options.json)
        std::cout << "{\"accessCategory\": \"" << ac->name
                  << "\", \"restoredFrom\": " << JsonString(args.file) << "}\n";
    else
        std::cout << "restored the retry settings of " << Describe(*ac) << " from " << args.file
                  << "\n";
    return kExitOk;
}

using RetryRun = int (*)(const Options &, const RetryArgs &);

// Registers one action with the AC argument that all four need. The new subcommand is returned so
// that the caller can add its own arguments after AC, which fixes their order on the command line.
static CLI::App *AddRetryAction(CLI::App *retry, const char *name, const char *help,
                                const char *examples, Options &options, Command &run,
                                std::shared_ptr<RetryArgs> args, RetryRun action)
{
    CLI::App *sub = retry->add_subcommand(name, help);
    sub->footer(std::string("Examples:\n") + examples);
    sub->add_option("AC", args->accessCategory, "Access category: be, bk, vi, vo or 0 to 3")
        ->required();
    // Parsing only stores the call. The copied args pointer keeps the values alive until the
    // action runs.
    sub->callback([&options, &run, args, action] {
        run = [&options, args, action] { return action(options, *args); };
    });
    return sub;
}

void AddRetryCommand(CLI::App &app, Options &options, Command &run)
{
    CLI::App *retry = app.add_subcommand("retry", "Read, set, save and restore retry limits");
    // Exactly one action must be named, so "zymwlan retry" alone is a usage error and the shared
    // arguments serve one action at a time.
    retry->require_subcommand(1);
    retry->footer("Examples:\n  zymwlan retry get vo\n  zymwlan retry set be 7\n"
                  "  zymwlan retry save be be.json\n  zymwlan retry restore be be.json");
    auto args = std::make_shared<RetryArgs>();
    AddRetryAction(retry, "get", "Show the two retry limits of an access category",
                   "  zymwlan retry get vo\n  zymwlan retry get 0 --json", options, run, args,
                   RunGet);
    // LIMIT is held to 0 to 255 while parsing, so RunSet passes it on without a check of its own.
    AddRetryAction(retry, "set", "Set both retry limits of an access category",
                   "  zymwlan retry set be 7\n  zymwlan retry set 3 15 --json", options, run, args,
                   RunSet)
        ->add_option("LIMIT", args->limit, "Retry limit, 0 to 255")
        ->required()
        ->transform(WholeNumber(0, 255));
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
