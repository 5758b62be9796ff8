// The main of a fuzz target built into the test tree: instead of libFuzzer's search, each target
// runs over its seeds and a fixed set of changed copies of each (bits flipped, bytes cut, put in
// or repeated, the same every run), under the test tree's sanitizers. A build that no longer
// compiles, or a seed or a near neighbour that crashes, fails the suite; finding new faults is
// the libFuzzer build's work (`make fuzz`).
//
//   pw_<name>_replay [--changes=N] [--full-changes=M] [--part=K/N] SEED_FILE_OR_FOLDER...
//
// Each seed gets N changed copies; with PW_TEST_FULL=1 in the environment (`make test-full`), M
// (256 unless given) where that is more. The copies are made in the same order either way, so the
// N of a bounded run are the first N of the full one.
//
// With --part, only every N-th input from the K-th (K from 1) runs, so that a target of slow inputs
// runs as N cases of about equal length; the changes are made as in a whole run, and the parts
// together run its inputs.
#include "platform/PWIsolatedCall.h"

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// libFuzzer's own bound in the smoke runs: larger seeds are cut, as it cuts them.
constexpr qsizetype kMostBytes = 65536;

void run(const QByteArray &input)
{
    const QByteArray bytes = input.left(kMostBytes);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

// A small generator of its own, so that every run changes the seeds the same way.
class Changes
{
public:
    explicit Changes(quint64 seed)
        : m_state(seed * 0x9E3779B97F4A7C15ull + 1)
    {
    }

    quint64 next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }

    QByteArray changed(QByteArray bytes)
    {
        if (bytes.isEmpty())
            return QByteArray(1, char(next()));
        const qsizetype at = qsizetype(next() % quint64(bytes.size()));
        switch (next() % 5) {
        case 0:
            bytes[at] = char(bytes[at] ^ char(1 << (next() % 8)));
            break;
        case 1:
            bytes.truncate(at);
            break;
        case 2:
            bytes.insert(at, char(next()));
            break;
        case 3:
            bytes.remove(at, qsizetype(next() % 16) + 1);
            break;
        default:
            bytes.insert(at, bytes.mid(at, qsizetype(next() % 64) + 1));
            break;
        }
        return bytes;
    }

private:
    quint64 m_state;
};

std::vector<QString> seedFiles(const QString &path)
{
    std::vector<QString> files;
    if (QFileInfo(path).isDir()) {
        QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.push_back(it.next());
        std::sort(files.begin(), files.end());
    } else if (QFileInfo(path).isFile()) {
        files.push_back(path);
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    // A picture is rendered by a fresh start of this program, which serves it and ends.
    PWIsolatedCall::serveIfChild();
    int changes = 256;
    int fullChanges = 256;
    int part = 1;
    int parts = 1;
    std::vector<QString> paths;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--changes=", 10) == 0) {
            changes = std::atoi(argv[i] + 10);
        } else if (std::strncmp(argv[i], "--full-changes=", 15) == 0) {
            fullChanges = std::atoi(argv[i] + 15);
        } else if (std::strncmp(argv[i], "--part=", 7) == 0) {
            if (std::sscanf(argv[i] + 7, "%d/%d", &part, &parts) != 2 || parts < 1 || part < 1 || part > parts) {
                std::fprintf(stderr, "--part takes K/N, 1 <= K <= N: %s\n", argv[i]);
                return 2;
            }
        } else {
            paths.push_back(QString::fromLocal8Bit(argv[i]));
        }
    }
    if (qEnvironmentVariableIntValue("PW_TEST_FULL") != 0)
        changes = std::max(changes, fullChanges);
    // Whatever a reader keeps of its settings or caches stays in a home of the run's own.
    const QTemporaryDir home(QDir::tempPath() + QStringLiteral("/pw-fuzz-home-XXXXXX"));
    if (!home.isValid())
        return 1;
    const QByteArray homePath = QFile::encodeName(home.path());
    qputenv("HOME", homePath);
    qputenv("XDG_CONFIG_HOME", homePath + "/.config");
    qputenv("XDG_DATA_HOME", homePath + "/.local/share");
    qputenv("XDG_CACHE_HOME", homePath + "/.cache");
    LLVMFuzzerInitialize(&argc, &argv);
    // The place of each input in a whole run, the empty one first: a part runs those of its own.
    quint64 place = 0;
    int inputs = 0;
    const auto runOwn = [&](const QByteArray &input) {
        if (int(place++ % quint64(parts)) != part - 1)
            return;
        run(input);
        ++inputs;
    };
    runOwn(QByteArray());
    int seeds = 0;
    for (const QString &path : paths) {
        for (const QString &file : seedFiles(path)) {
            QFile seed(file);
            if (!seed.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = seed.read(kMostBytes);
            ++seeds;
            runOwn(bytes);
            Changes generator {quint64(seeds)};
            QByteArray changed = bytes;
            for (int i = 0; i < changes; ++i) {
                // Every fourth change starts again from the seed; the others build on the last.
                changed = generator.changed(i % 4 == 0 ? bytes : changed);
                runOwn(changed);
            }
        }
    }
    std::fprintf(stderr, "%d inputs of %d seeds run, %d changed copies of each seed\n", inputs, seeds, changes);
    // A run given seeds that found none (a folder moved or emptied) would check only the empty input.
    if (seeds == 0 && !paths.empty()) {
        std::fprintf(stderr, "no seed was found to run\n");
        return 1;
    }
    return 0;
}
