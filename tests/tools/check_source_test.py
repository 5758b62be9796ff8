#!/usr/bin/env python3
"""The source check refuses a member defined outside the folder of its class, a number of an
archive read without the archive's ranged getters, two test files of one folder defining one name, and
two library sources of one folder declaring one name at file scope or leaving a macro or namespace open."""
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SPEC = importlib.util.spec_from_file_location(
    'check_source', os.path.join(HERE, '..', '..', 'tools', 'check_source.py'))
check_source = importlib.util.module_from_spec(SPEC)
SPEC.loader.exec_module(check_source)


def write(root, rel, text):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as handle:
        handle.write(text)


class DefinitionsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        write(self.root, 'kernel/base/CDDArchive.h',
              'class CDDPicture;\nclass CDDArchive {\npublic:\n    bool SetData(int key) const;\n};\n')
        write(self.root, 'kernel/base/CDDArchive.cpp',
              '#include "kernel/base/CDDArchive.h"\n\nbool CDDArchive::SetData(int) const { return true; }\n')

    def tearDown(self):
        self.folder.cleanup()

    def test_members_defined_beside_their_class_pass(self):
        self.assertEqual(check_source.check_definitions(self.root), [])

    def test_member_defined_in_another_folder_is_refused(self):
        write(self.root, 'kernel/drawing/CDDArchivePictures.cpp',
              'static int helper(int a) { return a; }\n'
              'bool CDDArchive::GetData(const QString &key, CDDPicture &picture) const\n{\n}\n'
              'std::shared_ptr<T> CDDArchive::make(int kind)\n{\n}\n')
        problems = check_source.check_definitions(self.root)
        self.assertEqual(len(problems), 2, problems)
        self.assertTrue(problems[0].startswith('kernel/drawing/CDDArchivePictures.cpp:2: defines a member of CDDArchive'))
        self.assertIn('declared in kernel/base', problems[0])
        self.assertIn(':5:', problems[1])

    def test_forward_declaration_does_not_count_as_the_class(self):
        # CDDPicture is only forward-declared in foundation; its members belong to where it is defined.
        write(self.root, 'kernel/drawing/CDDPicture.h', 'class CDDPicture {\n};\n')
        write(self.root, 'kernel/drawing/CDDPicture.cpp', 'CDDPicture::CDDPicture()\n{\n}\n')
        self.assertEqual(check_source.check_definitions(self.root), [])


class ArchiveNumbersTest(unittest.TestCase):
    HEADER = ('class CDDArchive {\npublic:\n'
              '    bool GetData(const QString &key, int *value) const = delete;\n'
              '    bool GetData(const QString &key, int *value, CDDNumberRange range) const;\n};\n')
    READER = ('// A reader.\nbool CFTPicture::Serialize(const CDDArchive &archive,\n'
              '                           std::vector<CFTComponent *> *list)\n{\n'
              '    archive.GetData(key_Opacity, &mfOpacity, CDDRanges::kOpacity);\n%s}\n\n'
              'double elsewhere(const PWPlist &value)\n{\n    return value.toReal();\n}\n')

    def problems_with(self, rel, text):
        with tempfile.TemporaryDirectory() as root:
            write(root, 'kernel/base/CDDArchive.h', self.HEADER)
            write(root, 'kernel/base/CDDArchive.cpp', 'double number(const PWPlist &v) { return v.toReal(); }\n')
            write(root, rel, text)
            return check_source.check_archive_numbers(root)

    def test_ranged_reads_pass(self):
        self.assertEqual(self.problems_with('kernel/drawing/CFTPicture.cpp', self.READER % ''), [])

    def test_each_unranged_read_is_refused(self):
        cases = [
            ('plist number', 'kernel/drawing/CFTPicture.cpp', self.READER % '    mfOpacity = archive.value(key_Opacity).toReal();\n', 6),
            ('number of a text', 'kernel/drawing/CFTPicture.cpp',
             self.READER % '    mfOpacity = archive.value(key_Opacity).toString().toFloat();\n', 6),
            ('archive reader file', 'kernel/drawing/CDDArchivePictures.cpp', 'int n = stored.toInteger();\n', 1),
            ('getter without a range', 'kernel/base/CDDArchive.h',
             self.HEADER.replace('*value) const = delete;', '*value) const;'), 3),
        ]
        for name, rel, text, line in cases:
            with self.subTest(name):
                problems = self.problems_with(rel, text)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(f'{rel}:{line}: '), problems)


class TestNamesTest(unittest.TestCase):
    HELPER = 'namespace {\n\nQByteArray card(const QString &name)\n{\n    return name.toUtf8();\n}\n\n} // namespace\n'
    ALLOWED = ('namespace {\n\nstd::ostream &operator<<(std::ostream &out, const Case &c)\n{\n    return out;\n}\n\n'
               'void PrintTo(const Case &c, std::ostream *out)\n{\n}\n\n} // namespace\n\n'
               'void Fixture::SetUp()\n{\n}\n\nTEST(Suite, Case)\n{\n    EXPECT_TRUE(true);\n}\n'
               'struct Forward;\nenum class Declared : int;\n')

    def problems_with(self, files):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files:
                write(root, rel, text)
            return check_source.check_test_names(root)

    def test_a_name_defined_twice_in_one_folder_is_refused(self):
        cases = [
            ('helper in one folder', [('app/pictures/A.cpp', self.HELPER), ('app/pictures/B.cpp', self.HELPER)],
             'tests/app/pictures/B.cpp:3: card is also defined in tests/app/pictures/A.cpp'),
            ('overload in one folder', [('platform/A.cpp', self.HELPER),
                                        ('platform/B.cpp', self.HELPER.replace('const QString &name', 'int n'))],
             'tests/platform/B.cpp:3: card is also defined in tests/platform/A.cpp'),
            ('signature over two lines', [('platform/A.cpp', self.HELPER), ('platform/B.cpp', self.HELPER.replace(
                'QByteArray card(', '// Made up.\nQByteArray\ncard('))],
             'tests/platform/B.cpp:4: card is also defined in tests/platform/A.cpp'),
            ('type in one folder', [('kernel/text/A.cpp', 'struct Case\n{\n};\n'),
                                    ('kernel/text/B.cpp', 'struct Case {\n    int n;\n};\n')],
             'tests/kernel/text/B.cpp:1: Case is also defined in tests/kernel/text/A.cpp'),
            ('enumeration in one folder', [('app/shell/A.cpp', 'enum class Way { Drop, Paste };\n'),
                                           ('app/shell/B.cpp', 'enum Way : int\n{\n    Menu,\n};\n')],
             'tests/app/shell/B.cpp:1: Way is also defined in tests/app/shell/A.cpp'),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                problems = self.problems_with(files)
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(expected), problems)

    def test_names_of_other_folders_and_allowed_repeats_pass(self):
        self.assertEqual(self.problems_with([
            ('app/pictures/A.cpp', self.HELPER), ('app/canvas/B.cpp', self.HELPER),
            ('support/C.h', self.HELPER), ('support/D.cpp', self.HELPER),
            ('app/pictures/E.cpp', self.ALLOWED), ('app/pictures/F.cpp', self.ALLOWED)]), [])


class LibraryNamesTest(unittest.TestCase):
    HELPER = ('#include "kernel/base/CDDString.h"\n\nnamespace {\n\n// Made up.\nQString grey(const QString &name)\n{\n'
              '    return name;\n}\n\n} // namespace\n\nvoid CDDString::use()\n{\n    grey(QString());\n}\n')
    # What several files of a folder may all hold: members, operators, declarations, a namespace opened within
    # a namespace of their own, the same using-declaration, macros they take back, Qt's literals.
    ALLOWED = ('#define PW_KEY "key"\n#undef PW_KEY\n'
               'using namespace Qt::StringLiterals;\nusing PWPasteboardTypes::mimeTypeOf;\nstruct Forward;\n'
               'class PWColor;\nvoid helperDeclaredElsewhere(int);\nextern const int kShared;\n'
               'namespace Other {\nnamespace {\nusing namespace PWPersonPacking;\n}\n}\n'
               'QDebug operator<<(QDebug debug, const CDDString &text)\n{\n    return debug;\n}\n'
               'CDDString::CDDString(const QString &text)\n    : m_text(text)\n{\n}\n'
               'template <typename T>\nvoid CDDString::set(const T &value)\n{\n    static const int kLocal = 1;\n}\n'
               'const QCursor &CDDString::cursor() const\n{\n    struct Local\n    {\n    };\n    return m_cursor;\n}\n')

    def problems_with(self, files):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files:
                write(root, rel, text)
            return check_source.check_library_names(root)

    def test_a_name_declared_twice_in_one_folder_is_refused(self):
        folder = 'kernel/render/'
        cases = [
            ('same helper', self.HELPER, 6),
            ('overload', self.HELPER.replace('const QString &name', 'int name'), 6),
            ('signature over two lines', self.HELPER.replace('QString grey(', 'QString\ngrey('), 7),
            ('static function', 'static int grey(int a) { return a; }\n', 1),
            ('template', 'template <typename T>\nT grey(T a)\n{\n    return a;\n}\n', 2),
            ('type', 'namespace {\n\nstruct grey\n{\n    int n;\n};\n\n}\n', 3),
            ('type with a base', 'class grey final : public QObject\n{\n};\n', 1),
            ('alias', 'using grey = std::vector<int>;\n', 1),
            ('typedef', 'typedef QList<int> grey;\n', 1),
            ('constant', 'namespace {\nconstexpr double grey = 0.5;\n}\n', 2),
            ('array', 'const char *const grey[] = {"a", "b"};\n', 1),
            ('object built with arguments', 'const QColor grey(128, 128, 128);\n', 1),
            ('object built with braces', 'std::mutex grey {};\n', 1),
            ('function object', 'const auto grey = [](int a) {\n    return a;\n};\n', 1),
            ('enumerator', 'enum Tone : quint8 { kWhite, grey = 4, kBlack };\n', 1),
            ('logging category', 'Q_LOGGING_CATEGORY(grey, "pw.render")\n', 1),
            ('global static', 'Q_GLOBAL_STATIC(QMutex, grey)\n', 1),
            ('using-declaration of another', 'using PWColor::grey;\n', 1),
        ]
        for name, text, line in cases:
            with self.subTest(name):
                problems = self.problems_with([(folder + 'A.cpp', self.HELPER), (folder + 'B.cpp', text)])
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(
                    f'src/{folder}B.cpp:{line}: grey is also declared in src/{folder}A.cpp'), problems)

    def test_what_leaks_into_the_files_after_is_refused(self):
        cases = [
            ('macro', '#define PW_GREY 0.5\nint a = PW_GREY;\n', 1, 'the macro PW_GREY'),
            ('macro over lines', '#define PW_GREY(a) \\\n    (a)\n#undef PW_OTHER\n', 1, 'the macro PW_GREY'),
            ('using-directive', '#include "platform/PWColor.h"\n\nusing namespace PWPasteboardTypes;\n', 3,
             '"using namespace PWPasteboardTypes"'),
            ('using-directive in an unnamed namespace', 'namespace {\nusing namespace FourStateTables;\n}\n', 2,
             '"using namespace FourStateTables"'),
        ]
        for name, text, line, expected in cases:
            with self.subTest(name):
                problems = self.problems_with([('platform/A.cpp', text)])
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(f'src/platform/A.cpp:{line}: {expected}'), problems)

    def test_names_of_other_folders_and_allowed_repeats_pass(self):
        self.assertEqual(self.problems_with([
            ('kernel/render/A.cpp', self.HELPER), ('kernel/text/B.cpp', self.HELPER), ('kernel/C.cpp', self.HELPER),
            ('kernel/render/F.cpp', 'namespace PWLog {\n\nvoid grey(int level)\n{\n}\n\n} // namespace PWLog\n'),
            ('kernel/render/A.h', self.HELPER), ('app/shell/D.cpp', self.ALLOWED),
            ('app/shell/E.cpp', self.ALLOWED)]), [])

    # Declarations of every form at file scope, each used so that the compiler keeps it.
    SAMPLE = '#include <array>\n#include <mutex>\n#include <string>\n#include <vector>\n\n#define PW_TWICE(a) ((a) * 2)\n\nnamespace {\n\nstruct Pair\n{\n    int a;\n    int b;\n};\nconstexpr int kLimit = 4;\nconst std::array<int, 3> kTable = {{1, 2, 3}};\nconst char *const kNames[] = {"a", "b"};\nstd::mutex gLock {};\nstd::string gName("name");\nconst auto twice = [](int a) {\n    return PW_TWICE(a);\n};\n\nint\nspread(int a)\n{\n    return a + kLimit + kTable[0] + twice(a);\n}\n\n} // namespace\n\nstatic std::vector<int> s_values;\nstatic int count(const std::vector<int> &values) { return int(values.size()) + int(kNames[0][0]); }\n\nnamespace Outer {\nint shared(int a)\n{\n    std::lock_guard<std::mutex> hold(gLock);\n    static int calls = 0;\n    return a + ++calls + count(s_values) + int(gName.size()) + spread(a);\n}\n} // namespace Outer\n#undef PW_TWICE\n'

    @unittest.skipUnless(shutil.which('c++') and shutil.which('nm'), 'needs a compiler and nm')
    def test_the_functions_and_variables_found_are_those_the_compiler_emits(self):
        with tempfile.TemporaryDirectory() as root:
            write(root, 'sample.cpp', self.SAMPLE)
            subprocess.run(['c++', '-std=c++20', '-O0', '-fkeep-static-functions', '-fkeep-static-consts', '-c',
                            'sample.cpp', '-o', 'sample.o'], cwd=root, check=True)
            symbols = subprocess.run(['nm', '-C', '--defined-only', 'sample.o'], cwd=root, check=True,
                                     capture_output=True, text=True).stdout
        emitted = set()
        for line in symbols.splitlines():
            _, kind, name = line.split(' ', 2)
            name = name.replace('(anonymous namespace)::', '')
            # Not the compiler's own, the library's, a lambda's body or a function's static.
            if kind in 'tTbBdDrR' and not name.startswith(('_', 'std::')) and '{lambda' not in name \
                    and ')::' not in name:
                emitted.add(name.split('(')[0])
        found = {name for _, name, kind in check_source.namespace_scope_names(self.SAMPLE)
                 if kind in ('function', 'variable')}
        self.assertGreaterEqual(len(emitted), 10, symbols)
        self.assertEqual(found, emitted)

if __name__ == '__main__':
    sys.exit(unittest.main())
