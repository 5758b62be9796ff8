/*
 * Collects, for each print job, what went wrong or is worth knowing about its output, and answers
 * the drawing code's questions about waiting, cancelling and how much picture time is left. Each
 * PWJobReport owns a State that it registers in a process-wide list guarded by one mutex. Calls
 * that take no report, such as note, keepWaiting and pictureTimeLeftMs, find their report through
 * that list. A note reaches every open report and is deduplicated by kind and key, while the time
 * budget, the wait hook and the cancel flag belong to the report chosen for the calling thread.
 * ItemScope objects form a per-thread stack that gathers missing letters into one line per item.
 */
#include "platform/PWJobReport.h"

#include "platform/PWBitmapDecodes.h"
#include "platform/PWBundle.h"
#include "platform/PWPictureRenderer.h"

#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

// Per-report data; once the report is registered, every field is read and written only with the
// registry mutex held.
struct PWJobReport::State
{
    // The thread that made the report; the wait hook runs, and cancellation is set, only when the
    // caller is on this thread.
    QThread *thread = nullptr;
    // Milliseconds left for drawing pictures; pictureTimeLost lowers it and never takes it below
    // zero.
    qint64 lostLeftMs = 0;
    // Called by keepWaiting on the report's own thread; a false answer marks the report cancelled.
    WaitHook hook;
    // Once set it is never cleared, so every later keepWaiting returns false without calling the
    // hook.
    bool cancelled = false;
    // The first line given for each kind and key, in the order they were noted.
    QHash<Kind, QStringList> lines;
    // The (kind, key) pairs already noted; a repeated pair adds no line.
    QSet<std::pair<int, QString>> keys;
    // Every note of a kind, a key noted again included.
    QHash<Kind, qsizetype> noted;
};

namespace {

// The open reports of the process, and the one mutex that guards both them and every State they
// point to.
struct ReportRegistry
{
    std::mutex mutex;
    std::vector<PWJobReport::State *> open; // in the order they were made
};

ReportRegistry &reportRegistry()
{
    // Allocated once and never deleted, so a report destroyed during program exit still finds its
    // registry.
    static ReportRegistry *instance = new ReportRegistry;
    return *instance;
}

// The report a drawing on this thread works for; called with the lock held.
PWJobReport::State *currentLocked(ReportRegistry &r)
{
    // Searches from newest to oldest, so a report nested inside another on the same thread wins.
    // With no report of this thread, the newest report of any thread is used: if a report is made
    // on the main thread and then one on a worker, a third thread gets the worker's.
    for (auto it = r.open.rbegin(); it != r.open.rend(); ++it)
        if ((*it)->thread == QThread::currentThread())
            return *it;
    return r.open.empty() ? nullptr : r.open.back();
}

qint64 defaultLostMs()
{
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("PW_PICTURE_JOB_BOUND_MS", &ok);
    // Uses PW_PICTURE_JOB_BOUND_MS when it parses as a positive integer, otherwise three renderer
    // deadlines: a deadline of 2000 ms gives 6000.
    return ok && fromEnvironment > 0 ? fromEnvironment : qint64(3) * PWPictureRenderer::deadlineMs();
}

// Every kind of the report and what it means for its job, in the order a job names them. A kind
// fails the job when the output holds something in place of what was asked for, or leaves it
// out: that is no output to take for done. The notes say what the user may want to know of an
// output that is what was designed (a column nothing prints, a font in place of another), and
// leave the job done.
constexpr PWJobReport::KindText kKinds[] = {
    {PWJobReport::Kind::DesignNotRead, true, "Part of the design could not be read.",
     "part of the design could not be read", "part of the design could not be read"},
    {PWJobReport::Kind::ContactsNotAsRead, true, "The contacts file could not be read as it is.",
     "the contacts file could not be read as it is (1 problem)",
     "the contacts file could not be read as it is (%1 problems)"},
    {PWJobReport::Kind::CalibrationNotApplied, true, "The printer calibration in the settings could not be used.",
     "the printer calibration in the settings was not applied", "the printer calibrations in the settings were not applied"},
    {PWJobReport::Kind::NoFonts, true, "No fonts are installed: the texts were printed as boxes.",
     "no fonts are installed: its texts are boxes", "no fonts are installed: its texts are boxes"},
    {PWJobReport::Kind::MissingLetters, true, "Some letters are in no installed font and were printed as empty boxes.",
     "1 text has letters that no installed font holds", "%1 texts have letters that no installed font holds"},
    {PWJobReport::Kind::OffPaper, true, "Some items were printed off the paper.", "items were printed off the paper",
     "items were printed off the paper"},
    {PWJobReport::Kind::UnknownPaper, true, "The layout names a paper that is not known: it was printed on another.",
     "the layout's paper is not known", "the layout's paper is not known"},
    {PWJobReport::Kind::PlacementLost, true, "The layout lacks margins or gaps of its sheet: the labels are off their places.",
     "the layout lacks margins or gaps of its sheet", "the layout lacks margins or gaps of its sheet"},
    // The design is printed whole, on paper that holds it: a note, no failure.
    {PWJobReport::Kind::OwnPaper, false, "A design larger than the default page was printed on a page of its own size.",
     "1 design was printed on a page of its own size", "%1 designs were printed on pages of their own size"},
    {PWJobReport::Kind::Placeholder, true, "Some pictures were printed as placeholders.",
     "1 picture was drawn as a placeholder", "%1 pictures were drawn as placeholders"},
    {PWJobReport::Kind::AddressTooLong, true, "Some addresses do not fit where they are printed, even in the smallest type.",
     "1 address does not fit where it is printed", "%1 addresses do not fit where they are printed"},
    {PWJobReport::Kind::AddressPastEdge, true, "Some addresses run past the edge of the design.",
     "1 address runs past the edge of the design", "%1 addresses run past the edge of the design"},
    {PWJobReport::Kind::TextPastEdge, true, "Some texts run past the edge of the design.",
     "1 text runs past the edge of the design", "%1 texts run past the edge of the design"},
    {PWJobReport::Kind::CutByWindow, true, "The envelope's window cuts away part of some items.",
     "1 item is cut by the envelope's window", "%1 items are cut by the envelope's window"},
    {PWJobReport::Kind::CounterOutOfNumbers, true, "A counter ran out of whole numbers: some items have no number.",
     "1 counter ran out of whole numbers", "%1 counters ran out of whole numbers"},
    {PWJobReport::Kind::FileFieldNotRead, true, "The text file of a file field could not be read: the field prints nothing.",
     "1 file field's text file could not be read", "%1 file fields' text files could not be read"},
    {PWJobReport::Kind::NoRecipient, true, "The design has no recipient's address: the persons were not printed.",
     "the design has no recipient's address for the persons", "the design has no recipient's address for the persons"},
    {PWJobReport::Kind::ContactsReadOtherwise, false, "Some lines of the contacts file were read otherwise than written.",
     "1 line of the contacts file was read otherwise than written",
     "%1 lines of the contacts file were read otherwise than written"},
    {PWJobReport::Kind::ColumnsNotRead, false, "Some columns of the contacts file hold no field and were not read.",
     "some columns of the contacts file were not read", "some columns of the contacts files were not read"},
    {PWJobReport::Kind::FieldsWithoutColumn, false, "No column of the contacts file gives some fields the design shows.",
     "no column gives some fields the design shows", "no column gives some fields the design shows"},
    {PWJobReport::Kind::FontReplaced, false,
     "Some fonts the design names are not installed, or some texts name no font: others were used.",
     "1 font is not installed or not named", "%1 fonts are not installed or not named"},
};

// Checks at compile time that row i describes the enum value i, so kindText can index the table by
// that value and the loops below visit kinds in enum order.
constexpr bool tableInEnumOrder()
{
    if (std::size(kKinds) != std::size_t(PWJobReport::kKindCount))
        return false;
    for (std::size_t i = 0; i < std::size(kKinds); ++i)
        if (int(kKinds[i].kind) != int(i))
            return false;
    return true;
}
static_assert(tableInEnumOrder(), "every kind of the job report has its row, in the enum's order");

// Whether a kind's summing up counts every item noted, the copies of one among them (each cut
// envelope is an item of the output), where its lines name each item once.
constexpr bool countsCopies(PWJobReport::Kind kind)
{
    return kind == PWJobReport::Kind::CutByWindow;
}

// The innermost ItemScope alive on this thread, or null; each scope keeps the one it replaced.
thread_local PWJobReport::ItemScope *t_item = nullptr;

// A line of text, as a job's line quotes it.
QString quoted(const QString &text)
{
    QString line = text;
    // Drops control characters other than whitespace; simplified() then turns runs of whitespace,
    // line breaks included, into single spaces and trims both ends.
    line.removeIf([](QChar c) { return c.category() == QChar::Other_Control && !c.isSpace(); });
    line = line.simplified();
    constexpr int kQuoted = 60;
    // A text longer than 60 UTF-16 units keeps its first 60 and gains "...", so an 80-unit text
    // becomes 63.
    if (line.size() > kQuoted)
        line = line.left(kQuoted) + QStringLiteral("...");
    return line;
}

// Names each letter as itself followed by its code point in upper-case hex of at least four
// digits, for example "é (U+00E9)", up to kNamedLetters of them, and then counts the rest as "N
// more".
QString namedLetters(const QString &letters)
{
    QStringList named;
    const QList<uint> codes = letters.toUcs4();
    for (qsizetype i = 0; i < std::min<qsizetype>(codes.size(), PWJobReport::kNamedLetters); ++i)
        named.append(QStringLiteral("%1 (U+%2)").arg(QString::fromUcs4(reinterpret_cast<const char32_t *>(&codes[i]), 1),
                                                     QString::number(codes[i], 16).toUpper().rightJustified(4, u'0')));
    if (codes.size() > PWJobReport::kNamedLetters)
        named.append(QStringLiteral("%1 more").arg(codes.size() - PWJobReport::kNamedLetters));
    return named.join(QStringLiteral(", "));
}

// A selector of a letter's variant (text or emoji style, a glyph variant) draws nothing of its own:
// a font lacking it lacks no letter.
bool isVariationSelector(uint code)
{
    return (code >= 0xFE00 && code <= 0xFE0F) || (code >= 0xE0100 && code <= 0xE01EF)
           || (code >= 0x180B && code <= 0x180D) || code == 0x180F;
}

// Adds the letters of more that letters lacks, as many as a line names and one more (for "more").
void addLetters(QString *letters, const QString &more)
{
    QList<uint> have = letters->toUcs4();
    for (const uint code : more.toUcs4()) {
        // A call adds nothing once more than four times kNamedLetters codes are held, so a list
        // that starts below that limit grows to at most one past it; namedLetters later shows only
        // the first kNamedLetters.
        if (have.size() > PWJobReport::kNamedLetters * 4)
            break;
        // Codes already held are skipped, so a missing letter met in many texts of one item is
        // named once.
        if (!have.contains(code) && !isVariationSelector(code))
            have.append(code);
    }
    *letters = QString::fromUcs4(reinterpret_cast<const char32_t *>(have.constData()), have.size());
}

} // namespace

const PWJobReport::KindText &PWJobReport::kindText(Kind kind)
{
    // An out-of-range value is clamped to the first or last row instead of reading past the table.
    const int index = std::clamp(int(kind), 0, kKindCount - 1);
    return kKinds[index];
}

// A lostPictureMs of zero or less takes the default budget. The report goes to the end of the
// registry, so it is the newest there, and currentLocked prefers it on its thread.
PWJobReport::PWJobReport(int lostPictureMs)
    : m_state(new State)
{
    m_state->thread = QThread::currentThread();
    m_state->lostLeftMs = lostPictureMs > 0 ? lostPictureMs : defaultLostMs();
    ReportRegistry &r = reportRegistry();
    std::lock_guard lock(r.mutex);
    r.open.push_back(m_state);
}

PWJobReport::~PWJobReport()
{
    bool last = false;
    {
        ReportRegistry &r = reportRegistry();
        std::lock_guard lock(r.mutex);
        // Removal is by pointer, so reports may close in any order, not only newest first.
        r.open.erase(std::remove(r.open.begin(), r.open.end(), m_state), r.open.end());
        // Whether this was the last open report is read under the same lock as the removal.
        last = r.open.empty();
    }
    // Deleted only after leaving the registry, so no call made under the lock can reach it
    // anymore.
    delete m_state;
    // The pictures the jobs decoded at their outputs' resolutions are not the window's.
    if (last)
        PWBitmapDecodes::endJob();
}

// Adds the note to every open report, not only the current one, so a job drawn inside another
// job's report is told to both. noted counts every call, but a line is added only the first time a
// report sees this kind and key: noting one key three times gives a noted count of 3 and one line.
void PWJobReport::note(Kind kind, const QString &key, const QString &line)
{
    ReportRegistry &r = reportRegistry();
    std::lock_guard lock(r.mutex);
    for (State *state : r.open) {
        ++state->noted[kind];
        if (state->keys.contains({int(kind), key}))
            continue;
        state->keys.insert({int(kind), key});
        state->lines[kind].append(line);
    }
}

// Lets callers skip building a note's text when no report would take it.
bool PWJobReport::anyOpen()
{
    ReportRegistry &r = reportRegistry();
    std::lock_guard lock(r.mutex);
    return !r.open.empty();
}

// Returns a copy taken under the lock; the list is empty for a kind never noted.
QStringList PWJobReport::lines(Kind kind) const
{
    ReportRegistry &r = reportRegistry();
    std::lock_guard lock(r.mutex);
    return m_state->lines.value(kind);
}

QStringList PWJobReport::allLines() const
{
    // Lines come in table order, kind by kind, and each kind's lines in the order they were noted.
    QStringList all;
    for (const KindText &kind : kKinds)
        all.append(lines(kind.kind));
    return all;
}

bool PWJobReport::failsJob() const
{
    // A report fails its job once any kind marked as failing holds a line; kinds that are only
    // notes never fail it.
    for (const KindText &kind : kKinds)
        if (kind.failsJob && !lines(kind.kind).isEmpty())
            return true;
    return false;
}

QString PWJobReport::heading() const
{
    // With one kind noted, that kind's own heading is used; with several, a general heading is
    // chosen by whether any of them fails the job; with none, the heading is empty.
    const KindText *only = nullptr;
    int kinds = 0;
    for (const KindText &kind : kKinds)
        if (!lines(kind.kind).isEmpty()) {
            only = &kind;
            ++kinds;
        }
    if (kinds == 0)
        return QString();
    if (kinds == 1)
        return PWLocalizedString(QString::fromLatin1(only->heading));
    return PWLocalizedString(failsJob() ? QStringLiteral("The job was done, but not everything came out as designed.")
                                        : QStringLiteral("The job was done as designed; some of it is worth knowing."));
}

QString PWJobReport::failureSummary() const
{
    QStringList what;
    for (const KindText &kind : kKinds) {
        qsizetype count = lines(kind.kind).size();
        // For CutByWindow the count is the larger of its distinct lines and all its notes. One
        // item noted on three envelopes gives 3, so the summary reads "3 items are cut by the
        // envelope's window".
        if (countsCopies(kind.kind) && count > 0) {
            ReportRegistry &r = reportRegistry();
            std::lock_guard lock(r.mutex);
            count = std::max(count, m_state->noted.value(kind.kind));
        }
        // Only failing kinds are summed up, joined by " and "; a report without a failing line
        // gives an empty string.
        if (kind.failsJob && count > 0)
            what.append(count == 1 ? QString::fromLatin1(kind.one) : QString::fromLatin1(kind.many).arg(count));
    }
    return what.join(QStringLiteral(" and "));
}

void PWJobReport::noteMissingLetters(const QString &text, const QString &letters)
{
    // Nothing is gathered when no report is open.
    if (letters.isEmpty() || !anyOpen())
        return;
    // Inside an ItemScope the letters go to the innermost scope, which writes one line for its
    // item when it ends.
    if (t_item) {
        addLetters(&t_item->m_letters, letters);
        return;
    }
    QString named;
    addLetters(&named, letters);
    // If every letter is a variation selector, addLetters drops them all, and nothing is noted.
    if (named.isEmpty())
        return;
    // The key is the text itself, so drawing the same text again adds to noted but writes no
    // second line.
    note(Kind::MissingLetters, QStringLiteral("text ") + text,
         QStringLiteral("the letters %1 of \"%2\" are in no installed font: they print as empty boxes")
             .arg(namedLetters(named), quoted(text)));
}

// Scopes nest as a stack for each thread: each must end on the thread that made it, in reverse
// order of creation, so that t_item always points at a live scope.
PWJobReport::ItemScope::ItemScope(const QString &subject)
    : m_outer(t_item)
    , m_subject(subject)
{
    t_item = this;
}

PWJobReport::ItemScope::~ItemScope()
{
    // The outer scope is restored before noting, so this item's letters never flow into the
    // enclosing one.
    t_item = m_outer;
    // An item whose texts missed no letters notes nothing.
    if (m_letters.isEmpty())
        return;
    // Keyed by subject, so two items with the same subject share one line.
    note(Kind::MissingLetters, QStringLiteral("item ") + m_subject,
         QStringLiteral("the letters %1 of %2 are in no installed font: they print as empty boxes")
             .arg(namedLetters(m_letters), quoted(m_subject)));
}

bool PWJobReport::isEmpty() const
{
    ReportRegistry &r = reportRegistry();
    std::lock_guard lock(r.mutex);
    // Empty means no note of any kind has been taken, failing or not.
    return m_state->keys.isEmpty();
}

// The hook only takes effect on the thread that made the report; see keepWaiting.
void PWJobReport::setWaitHook(WaitHook hook)
{
    ReportRegistry &r = reportRegistry();
    std::lock_guard lock(r.mutex);
    m_state->hook = std::move(hook);
}

// This report's own flag, whereas cancelled() asks the report chosen for the calling thread.
bool PWJobReport::isCancelled() const
{
    ReportRegistry &r = reportRegistry();
    std::lock_guard lock(r.mutex);
    return m_state->cancelled;
}

bool PWJobReport::waitsWithHook()
{
    ReportRegistry &r = reportRegistry();
    std::lock_guard lock(r.mutex);
    const State *state = currentLocked(r);
    // True only if the chosen report is this thread's own and has a hook; falling back to another
    // thread's report gives false.
    return state && state->hook && state->thread == QThread::currentThread();
}

bool PWJobReport::keepWaiting()
{
    ReportRegistry &r = reportRegistry();
    WaitHook hook;
    {
        std::lock_guard lock(r.mutex);
        State *state = currentLocked(r);
        // With no report open, waiting goes on.
        if (!state)
            return true;
        // A report cancelled once stays cancelled, whichever thread asks.
        if (state->cancelled)
            return false;
        // For another thread's report, or one without a hook, the wait goes on without asking
        // anyone.
        if (state->thread != QThread::currentThread() || !state->hook)
            return true;
        // The hook is copied so that it can be called after the lock is released.
        hook = state->hook;
    }
    // Called unlocked: the hook may run events whose drawings note things.
    const bool keep = hook();
    std::lock_guard lock(r.mutex);
    // The report is looked up again, since the registry may have changed while the hook ran; only
    // a report of this thread is marked cancelled.
    if (State *state = currentLocked(r); !keep && state && state->thread == QThread::currentThread())
        state->cancelled = true;
    return keep;
}

bool PWJobReport::cancelled()
{
    ReportRegistry &r = reportRegistry();
    std::lock_guard lock(r.mutex);
    const State *state = currentLocked(r);
    return state && state->cancelled;
}

int PWJobReport::pictureTimeLeftMs()
{
    ReportRegistry &r = reportRegistry();
    std::lock_guard lock(r.mutex);
    const State *state = currentLocked(r);
    // Gives -1 when no report is open; the budget is clamped to the int range, so a larger value
    // reads as the int maximum.
    return state ? int(std::clamp<qint64>(state->lostLeftMs, 0, std::numeric_limits<int>::max())) : -1;
}

void PWJobReport::pictureTimeLost(qint64 milliseconds)
{
    ReportRegistry &r = reportRegistry();
    std::lock_guard lock(r.mutex);
    if (State *state = currentLocked(r))
        state->lostLeftMs = std::max<qint64>(0, state->lostLeftMs - std::max<qint64>(0, milliseconds));
}
