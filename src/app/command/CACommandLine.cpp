/*
 * Turns a program's arguments into a CACommandRequest: either a batch print or export that runs
 * without a window, or a list of designs plus JSON commands for the running instance. options()
 * joins the job options, the instance options and the document services' options, and both parse
 * and helpText build a QCommandLineParser from that one list. parse first rejects options that
 * belong to the other mode, then resolves every path against the given working directory rather
 * than the process's. isHeadless and mentionsToolkitOption only scan raw argv strings.
 * argumentText and pathBytes convert between argument bytes and text so that bytes that are not
 * UTF-8 survive the round trip.
 */
#include "app/command/CACommandLine.h"

#include "app/command/CABatchJob.h"

#include "app/contacts/CADelimitedText.h"
#include "app/contacts/CATextEncodings.h"
#include "app/shell/CADocumentServices.h"
#include "platform/PWPathStatus.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <cstdlib>
#include <cstring>


// The copies limit parse enforces must equal what CABatchJob can print in one job, so a count that
// passes parsing is never cut short by the job.
static_assert(CACommandLine::kMaximumCopies == CABatchJob::kMaxPrintedItems,
              "more copies than one print job holds are refused as the options are read");

namespace {

// Option names without dashes, shared by the option definitions and by every isSet and value
// lookup, so one spelling serves both.
const QString kPrint = QStringLiteral("print");
const QString kExport = QStringLiteral("export");
const QString kContacts = QStringLiteral("contacts");
const QString kColumn = QStringLiteral("column");
const QString kEncoding = QStringLiteral("encoding");
const QString kPrintList = QStringLiteral("print-list");
const QString kCopies = QStringLiteral("copies");
const QString kStart = QStringLiteral("start");
const QString kOutput = QStringLiteral("output");
const QString kPrinter = QStringLiteral("printer");
const QString kPreview = QStringLiteral("preview");
const QString kPrintDialog = QStringLiteral("print-dialog");
const QString kPrintMultiple = QStringLiteral("print-multiple");
const QString kShowSheet = QStringLiteral("show-sheet");
const QString kImportContacts = QStringLiteral("import-contacts");
const QString kInto = QStringLiteral("into");
const QString kAppend = QStringLiteral("append");
const QString kAssistant = QStringLiteral("assistant");
const QString kNew = QStringLiteral("new");

// Options of the windowless job; parse accepts them only with --print or --export, except
// --contacts, which also serves --print-multiple.
QList<QCommandLineOption> jobOptions()
{
    // The help texts for --column and --encoding list the accepted keys and encoding names as the
    // options are built, so they always match what parse accepts.
    return {
        {kPrint, QStringLiteral("Print DESIGN without any window, to --output or --printer."), QStringLiteral("DESIGN")},
        {kExport, QStringLiteral("Export DESIGN to the PDF or TIFF file named after it, without any window."),
         QStringLiteral("DESIGN")},
        {kContacts, QStringLiteral("Print one item for each person of FILE (vCard, or comma- or tab-delimited text)."),
         QStringLiteral("FILE")},
        {kColumn,
         QStringLiteral("With --contacts of delimited text: the column headed HEADER holds the field KEY (one of %1) "
                        "in place of the one its header gave it, and no other column holds KEY; skip leaves the "
                        "column unread. May be given for several columns.")
             .arg(CADelimitedText::fieldKeys().join(QStringLiteral(", "))),
         QStringLiteral("HEADER=KEY")},
        {kEncoding,
         QStringLiteral("With --contacts of delimited text: read it in the encoding NAME (one of %1) whatever its "
                        "bytes suggest.")
             .arg(CATextEncodings::names().join(QStringLiteral(", "))),
         QStringLiteral("NAME")},
        {kPrintList, QStringLiteral("Print one item for each person of the print list NAME."), QStringLiteral("NAME")},
        {kCopies,
         QStringLiteral("Items per person; without persons, items of the design (default: one full sheet)."),
         QStringLiteral("N")},
        {kStart, QStringLiteral("Position of the first item on the first sheet (default 1)."), QStringLiteral("N")},
        {kOutput, QStringLiteral("Write the print job to the PDF file OUT."), QStringLiteral("OUT")},
        {kPrinter, QStringLiteral("Send the print job to the printer NAME."), QStringLiteral("NAME")},
    };
}

// Commands for the running instance (started first when none runs).
QList<QCommandLineOption> instanceOptions()
{
    // Options given without a value name (--show-sheet, --append) are plain flags, read with isSet
    // only.
    return {
        {kPreview, QStringLiteral("Open DESIGN and show its print sheet."), QStringLiteral("DESIGN")},
        {kPrintDialog, QStringLiteral("Open DESIGN and print it through the print dialog."), QStringLiteral("DESIGN")},
        {kPrintMultiple,
         QStringLiteral("Open DESIGN, put the persons of --contacts FILE in place of its own and print one item for "
                        "each, without any sheet unless --show-sheet is given."),
         QStringLiteral("DESIGN")},
        {kShowSheet, QStringLiteral("With --print-multiple: show the print sheet instead of printing at once.")},
        {kImportContacts,
         QStringLiteral("Put the persons of FILE (vCard, or comma- or tab-delimited text) in place of the persons of "
                        "the design --into DESIGN (default: the front design), or after them with --append."),
         QStringLiteral("FILE")},
        {kInto, QStringLiteral("The design --import-contacts fills."), QStringLiteral("DESIGN")},
        {kAppend, QStringLiteral("With --import-contacts: add the persons after the design's own.")},
        {kAssistant,
         QStringLiteral("Show the assistant for TYPE: ral (return address labels), adr (address labels), shp "
                        "(shipping labels), enp (envelopes), mps (postcards); any other TYPE starts where it was "
                        "left."),
         QStringLiteral("TYPE")},
        {kNew,
         QStringLiteral("Make a blank design of TYPE: enp an envelope, mps a postcard; ral, adr, shp and any other "
                        "TYPE the same blank label, on the default label layout (a return address or shipping "
                        "label is chosen with --assistant TYPE)."),
         QStringLiteral("TYPE")},
    };
}

// A count of at least 1 and at most largest; a number past it is named as too large, not as no
// number, however many digits it has.
std::optional<int> positiveNumber(const QCommandLineParser &parser, const QString &name, qint64 largest,
                                  QString *error)
{
    // The error message quotes the value untrimmed, as the user typed it.
    const QString text = parser.value(name);
    const QString digits = text.trimmed();
    bool ok = false;
    // toLongLong answers ok false both for text that is not a number and for digits too many for a
    // 64-bit value; the digit check below separates the two cases.
    const qlonglong value = digits.toLongLong(&ok);
    // The sign is skipped and every remaining character must be a digit: "-12" and "12" count as
    // whole numbers, "1.5" and "12x" do not.
    const bool wholeNumber =
        !digits.isEmpty() && std::all_of(digits.cbegin() + (digits.startsWith(u'-') || digits.startsWith(u'+') ? 1 : 0),
                                         digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // "99999999999999999999" overflows (ok false) yet is all digits, so it is reported as too
    // large; with largest 1000, "5000" is too large as well; a value starting with '-' never is.
    const bool positiveHuge = wholeNumber && !digits.startsWith(u'-') && (!ok || value > largest);
    if (positiveHuge) {
        *error = QStringLiteral("--%1 %2 is too large: the largest is %3").arg(name, text).arg(largest);
        return std::nullopt;
    }
    // Examples: "0" and "-5" parse but are below 1; "abc" fails to parse; all three get the
    // needs-a-whole-number message.
    if (!ok || value < 1) {
        *error = QStringLiteral("--%1 needs a whole number of at least 1, not \"%2\"").arg(name, text);
        return std::nullopt;
    }
    // The value is at most largest here, so the cast is exact whenever largest fits in an int, as
    // INT_MAX does for --start.
    return int(value);
}

// A template so the absolute-path lambda from parse can be passed without naming its type.
template<typename Absolute>
bool instanceCommands(const QCommandLineParser &parser, const Absolute &absolute, QList<QJsonObject> *commands,
                      QString *error)
{
    const auto command = [](const QString &name) { return QJsonObject{{QStringLiteral("command"), name}}; };
    // Option pairs are checked before any command is built; the list may still hold earlier
    // commands when a later check fails, but parse then drops the whole request.
    if (parser.isSet(kShowSheet) && !parser.isSet(kPrintMultiple)) {
        *error = QStringLiteral("--%1 belongs to --%2").arg(kShowSheet, kPrintMultiple);
        return false;
    }
    // --into and --append mean nothing without --import-contacts.
    for (const QString &name : {kInto, kAppend}) {
        if (parser.isSet(name) && !parser.isSet(kImportContacts)) {
            *error = QStringLiteral("--%1 belongs to --%2").arg(name, kImportContacts);
            return false;
        }
    }
    // The contacts go into the design before anything prints it.
    if (parser.isSet(kImportContacts)) {
        // Without --into the command carries no "file" key; "append" is always present as a
        // boolean.
        QJsonObject import = command(QStringLiteral("importContacts"));
        import.insert(QStringLiteral("contacts"), absolute(parser.value(kImportContacts)));
        if (parser.isSet(kInto))
            import.insert(QStringLiteral("file"), absolute(parser.value(kInto)));
        import.insert(QStringLiteral("append"), parser.isSet(kAppend));
        commands->append(import);
    }
    // The commands are appended in a fixed order (import, preview, print dialog, print multiple,
    // blank design, assistant), whatever order the options appeared in.
    if (parser.isSet(kPreview)) {
        QJsonObject preview = command(QStringLiteral("preview"));
        preview.insert(QStringLiteral("file"), absolute(parser.value(kPreview)));
        commands->append(preview);
    }
    if (parser.isSet(kPrintDialog)) {
        QJsonObject print = command(QStringLiteral("printWithDialog"));
        print.insert(QStringLiteral("file"), absolute(parser.value(kPrintDialog)));
        commands->append(print);
    }
    if (parser.isSet(kPrintMultiple)) {
        // --print-multiple reuses the job option --contacts for its persons file, which is why
        // parse lets --contacts through without --print.
        if (!parser.isSet(kContacts)) {
            *error = QStringLiteral("--%1 needs --contacts FILE").arg(kPrintMultiple);
            return false;
        }
        QJsonObject print = command(QStringLiteral("printMultiple"));
        print.insert(QStringLiteral("file"), absolute(parser.value(kPrintMultiple)));
        print.insert(QStringLiteral("contacts"), absolute(parser.value(kContacts)));
        print.insert(QStringLiteral("showPreview"), parser.isSet(kShowSheet));
        commands->append(print);
    }
    if (parser.isSet(kNew)) {
        QJsonObject blank = command(QStringLiteral("blankDocument"));
        blank.insert(QStringLiteral("withType"), parser.value(kNew));
        commands->append(blank);
    }
    if (parser.isSet(kAssistant)) {
        QJsonObject assistant = command(QStringLiteral("assistant"));
        assistant.insert(QStringLiteral("withType"), parser.value(kAssistant));
        commands->append(assistant);
    }
    return true;
}

} // namespace

QList<QCommandLineOption> CACommandLine::options()
{
    // The order of this list is the order the help text shows the options.
    return jobOptions() + instanceOptions() + CADocumentServices::commandLineOptions();
}

bool CACommandLine::isHeadless(int argc, const char *const *argv)
{
    // Each entry matches only the whole argument or the argument followed by '=': "--printer" does
    // not match "--print" because its eighth character is 'e'.
    static const char *const kHeadless[] = {"--print", "--export", "--help", "-h", "--version", "-v"};
    // "--" ends the options: what follows are file names, whatever they look like.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        for (const char *option : kHeadless) {
            const std::size_t length = std::strlen(option);
            if (std::strncmp(argv[i], option, length) == 0 && (argv[i][length] == '\0' || argv[i][length] == '='))
                return true;
        }
    }
    return false;
}

bool CACommandLine::mentionsToolkitOption(int argc, const char *const *argv)
{
    // Single-dash toolkit option names; each also matches with two dashes below.
    static const char *const kToolkit[] = {"-platform",   "-platformpluginpath", "-platformtheme", "-plugin",
                                           "-qmljsdebugger", "-qwindowgeometry", "-qwindowicon",  "-qwindowtitle",
                                           "-reverse",    "-session",            "-style",         "-stylesheet",
                                           "-widgetcount", "-display",           "-geometry",      "-name",
                                           "-title",      "-visual",             "-ncols",         "-cmap",
                                           "-nograb",     "-dograb",             "-sync",          "-graphicssystem"};
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        for (const char *option : kToolkit) {
            const std::size_t length = std::strlen(option);
            // The '\0' or '=' guard keeps "-platformpluginpath" from matching "-platform"; it
            // matches later through its own entry.
            if (std::strncmp(argv[i], option, length) == 0 && (argv[i][length] == '\0' || argv[i][length] == '='))
                return true;
            // The same with two dashes, as Qt accepts them too.
            if (argv[i][0] == '-' && std::strncmp(argv[i] + 1, option, length) == 0 &&
                (argv[i][length + 1] == '\0' || argv[i][length + 1] == '='))
                return true;
        }
    }
    return false;
}

QString CACommandLine::helpText()
{
    // A separate parser used only for help output; parse builds its own with the same options.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Designs address labels, envelopes and postcards.\n\nWith --print or --export the program "
                       "runs without any window and exits with status 0 when the job is done, 1 when it failed "
                       "and 2 when the options were not understood, with a one-line reason on standard error.\n"
                       "Otherwise the designs named go to the program already running for this user, if any.\n"
                       "The manual page gives every rule of the command line: man parcelwick"));
    // Same options as parse, so the help lists exactly what parse accepts.
    parser.addOptions(options());
    // Our own help option: the toolkit's would also list a --help-all that nothing answers.
    parser.addOption(QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help.")));
    // addVersionOption supplies -v and --version, the same names parse defines itself.
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Designs to open; with --export, the output."),
                                 QStringLiteral("[files...]"));
    return parser.helpText();
}

std::optional<CACommandRequest> CACommandLine::parse(const QStringList &arguments, const QString &workingDirectory,
                                                     QString *error, bool *helpOrVersion)
{
    QString reason;
    // Every failure goes through here: the reason is stored only when error is non-null, and the
    // answer is empty.
    const auto fail = [&](const QString &text) -> std::optional<CACommandRequest> {
        if (error)
            *error = text;
        return std::nullopt;
    };
    QCommandLineParser parser;
    parser.addOptions(options());
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version."));
    parser.addOption(help);
    parser.addOption(version);
    // Unknown options and missing option values end here with the toolkit's own error text.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Help or version is reported while parsing continues, so a bad combination is still refused
    // and the caller decides what to show.
    if (helpOrVersion)
        *helpOrVersion = parser.isSet(help) || parser.isSet(version);

    const QDir base(workingDirectory);
    // Relative paths resolve against workingDirectory and are then cleaned: with base /work/a,
    // "../b/x" becomes /work/b/x.
    const auto absolute = [&](const QString &path) { return QDir::cleanPath(base.absoluteFilePath(path)); };
    CACommandRequest request;
    const QStringList positional = parser.positionalArguments();
    if (parser.isSet(kPrint) && parser.isSet(kExport))
        return fail(QStringLiteral("--print and --export cannot be given together"));

    // Batch mode is decided once; it decides which of the two option sets is allowed.
    const bool batch = parser.isSet(kPrint) || parser.isSet(kExport);
    for (const QString &name : {kPreview, kPrintDialog, kPrintMultiple, kShowSheet, kImportContacts, kInto, kAppend,
                                kAssistant, kNew}) {
        if (batch && parser.isSet(name))
            return fail(QStringLiteral("--%1 is for the running program and cannot be given with --%2")
                            .arg(name, parser.isSet(kPrint) ? kPrint : kExport));
    }
    for (const QString &name : {kContacts, kColumn, kEncoding, kPrintList, kCopies, kStart, kOutput, kPrinter}) {
        // The only job option allowed outside batch mode is --contacts together with
        // --print-multiple.
        if (!batch && parser.isSet(name) && !(name == kContacts && parser.isSet(kPrintMultiple)))
            return fail(QStringLiteral("--%1 belongs to --print").arg(name));
    }
    // Export returns early, so the print checks and the designs limit below never apply to it.
    if (parser.isSet(kExport)) {
        request.mode = CACommandRequest::Mode::BatchExport;
        request.design = absolute(parser.value(kExport));
        // --output is left off this list because export takes its file name either from --output
        // or as the only positional argument.
        for (const QString &name : {kContacts, kColumn, kEncoding, kPrintList, kCopies, kStart, kPrinter}) {
            if (parser.isSet(name))
                return fail(QStringLiteral("--%1 belongs to --print, not to --export").arg(name));
        }
        QStringList outputs = positional;
        if (parser.isSet(kOutput))
            outputs.append(parser.value(kOutput));
        // Exactly one output: "--export d out.pdf" and "--export d --output out.pdf" both pass;
        // giving both, or neither, fails.
        if (outputs.size() != 1)
            return fail(QStringLiteral("--export needs exactly one output file (OUT.pdf or OUT.tiff)"));
        request.output = absolute(outputs.first());
        // Compared in lowercase, so OUT.PDF and out.Tiff are accepted.
        const QString suffix = QFileInfo(request.output).suffix().toLower();
        if (suffix != u"pdf" && suffix != u"tif" && suffix != u"tiff")
            return fail(QStringLiteral("the export file must end in .pdf, .tif or .tiff: %1").arg(request.output));
        return request;
    }
    if (parser.isSet(kPrint)) {
        request.mode = CACommandRequest::Mode::BatchPrint;
        request.design = absolute(parser.value(kPrint));
        if (!positional.isEmpty())
            return fail(QStringLiteral("unexpected argument with --print: %1").arg(positional.first()));
        if (parser.isSet(kContacts) && parser.isSet(kPrintList))
            return fail(QStringLiteral("--contacts and --print-list cannot be given together"));
        // True when both are set or neither is, so exactly one print target must be given.
        if (parser.isSet(kOutput) == parser.isSet(kPrinter))
            return fail(QStringLiteral("--print needs either --output OUT.pdf or --printer NAME"));
        if (parser.isSet(kContacts))
            request.contacts = absolute(parser.value(kContacts));
        if (parser.isSet(kColumn) && !parser.isSet(kContacts))
            return fail(QStringLiteral("--column belongs to --contacts"));
        for (const QString &column : parser.values(kColumn)) {
            // The last '=' splits the argument, so a header may itself hold '=': "a=b=KEY" gives
            // header "a=b"; "=KEY" has '=' at index 0 and so an empty header, which is refused.
            const qsizetype equals = column.lastIndexOf(u'=');
            const QString header = equals > 0 ? column.left(equals).trimmed() : QString();
            const QString key = equals > 0 ? column.mid(equals + 1).trimmed() : QString();
            // The key must be one of CADelimitedText::fieldKeys(), compared case-sensitively as
            // QStringList::contains does by default.
            if (header.isEmpty() || !CADelimitedText::fieldKeys().contains(key))
                return fail(QStringLiteral("--column needs HEADER=KEY with KEY one of %1: %2")
                                .arg(CADelimitedText::fieldKeys().join(QStringLiteral(", ")), column));
            request.columns.append({header, key});
        }
        if (parser.isSet(kEncoding)) {
            if (!parser.isSet(kContacts))
                return fail(QStringLiteral("--encoding belongs to --contacts"));
            request.encoding = CATextEncodings::fromName(parser.value(kEncoding));
            // fromName answers an empty result for an unknown name, which is reported with the
            // full list of names.
            if (!request.encoding)
                return fail(QStringLiteral("--encoding needs one of %1: %2")
                                .arg(CATextEncodings::names().join(QStringLiteral(", ")), parser.value(kEncoding)));
        }
        // Without --print-list this reads as an empty string; --contacts and --print-list were
        // already refused together.
        request.printList = parser.value(kPrintList);
        if (parser.isSet(kCopies)) {
            request.copies = positiveNumber(parser, kCopies, CACommandLine::kMaximumCopies, &reason);
            if (!request.copies)
                return fail(reason);
        }
        if (parser.isSet(kStart)) {
            // --start has no limit of its own beyond what an int holds.
            const std::optional<int> start = positiveNumber(parser, kStart, std::numeric_limits<int>::max(), &reason);
            if (!start)
                return fail(reason);
            request.start = *start;
        }
        if (parser.isSet(kOutput)) {
            request.output = absolute(parser.value(kOutput));
            if (QFileInfo(request.output).suffix().toLower() != u"pdf")
                return fail(QStringLiteral("the print output must be a PDF file ending in .pdf: %1").arg(request.output));
        }
        // Empty when --printer was not given; the --output or --printer check above guarantees
        // exactly one of output and printer is filled.
        request.printer = parser.value(kPrinter);
        return request;
    }
    // One request opens a bounded number of designs, so that a mistaken wildcard cannot fill the
    // memory or hold the running instance up for minutes.
    if (positional.size() > kMaximumDesigns)
        return fail(QStringLiteral("at most %1 designs can be opened at once, not %2")
                        .arg(kMaximumDesigns)
                        .arg(positional.size()));
    // Designs for the running instance are sent as cleaned absolute paths, because that instance
    // may have a different working folder.
    for (const QString &path : positional)
        request.files.append(absolute(path));
    if (!instanceCommands(parser, absolute, &request.commands, &reason))
        return fail(reason);
    return request;
}

void CACommandLine::printLine(const QString &line)
{
    // The text goes through pathBytes so that file names holding non-UTF-8 bytes print as the
    // original bytes; the flush makes the line appear even if the process exits straight after.
    std::fprintf(stderr, "parcelwick: %s\n", pathBytes(line).constData());
    std::fflush(stderr);
}

// Decodes UTF-8 and keeps every byte that is not part of a valid sequence as the lone low
// surrogate 0xDC00 plus that byte, which pathBytes turns back into the same byte.
QString CACommandLine::argumentText(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const quint8 lead = quint8(bytes[i]);
        // ASCII bytes map directly to one character each.
        if (lead < 0x80) {
            text.append(QChar(char16_t(lead)));
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        char32_t smallest = 0;
        // The lead byte's bit pattern sets the sequence length, the payload bits it contributes,
        // and the smallest code point that length may encode.
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            smallest = 0x10000;
        }
        // A sequence cut short by the end of the input fails here before any byte beyond the end
        // is read.
        bool valid = length > 0 && i + length <= bytes.size();
        for (int k = 1; valid && k < length; ++k) {
            const quint8 next = quint8(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the last code point are bytes, not text.
        valid = valid && code >= smallest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        // Only the lead byte is consumed on failure: for C3 28 the lead becomes U+DCC3 and 0x28 is
        // then read as '('. Since lead is at least 0x80, kept bytes always fall in U+DC80 to
        // U+DCFF.
        if (!valid) {
            text.append(QChar(char16_t(0xDC00 + lead)));
            ++i;
            continue;
        }
        // fromUcs4 writes a surrogate pair for code points from 0x10000 up, so the string may grow
        // by two units for one sequence.
        text.append(QString::fromUcs4(&code, 1));
        i += length;
    }
    return text;
}

// The reverse of argumentText: each kept byte is written back as itself and each stretch of text
// between kept bytes is encoded as UTF-8.
QByteArray CACommandLine::pathBytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        // A kept byte stands alone: the low half of a pair is preceded by its high half.
        const bool keptByte = unit >= 0xDC80 && unit <= 0xDCFF && (i == 0 || !text.at(i - 1).isHighSurrogate());
        if (!keptByte)
            continue;
        // The stretch before the kept byte is encoded as a whole, so surrogate pairs inside it
        // stay together.
        bytes.append(QStringView(text).mid(run, i - run).toUtf8());
        bytes.append(char(unit - 0xDC00));
        run = i + 1;
    }
    // The remaining text after the last kept byte, or all of it when there is none.
    bytes.append(QStringView(text).mid(run).toUtf8());
    return bytes;
}

QString CACommandLine::currentFolder()
{
    // The folder's bytes are decoded with argumentText so a name that is not valid UTF-8 keeps its
    // bytes, and pathBytes can restore them; empty bytes fall back to Qt's current path.
    const QByteArray folder = PWPathStatus::workingFolder();
    if (folder.isEmpty())
        return QDir::currentPath();
    return argumentText(QByteArrayView(folder));
}
