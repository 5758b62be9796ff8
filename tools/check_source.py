#!/usr/bin/env python3
"""Source checks run by CTest.

layers: every #include of a project header points to the same layer or one below it, and
nothing under src/kernel or src/platform includes a widget or printing header.
definitions: a source file defines members only of classes declared in its own folder, so that no
class hides a dependency on a higher layer by having its members defined up there.
sizes: no source file passes the size budget; prints the ratio of test lines to source lines.
archive numbers: every number of a design is read through the archive's ranged getters. The archive
declares no getter of a number without a range, and no reader of an archive (a function that takes
one, or a file of the archive's own readers) reads a number from a stored value itself.
test names: the test files of one folder are compiled together, so no two of them define a function
or a type of the same name at file scope: two helpers of one name would otherwise be overloads, and a
call could take the other file's.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, 'src')

# Lowest first. A file may include headers of its own layer and of the layers before it.
LAYERS = [
    'platform',
    'kernel/base',       # values, strings, geometry, the archive, the environment
    'kernel/render',     # the drawer, shadows, barcode bars, the text model and its layout
    'kernel/component',  # the component, the core document, guidelines, the class registry, the core view
    'kernel/drawing',
    'kernel/text',
    'kernel/address',
    'kernel/document',
    'kernel/printing',
    'kernel/merge',      # the mail merge: application document, document map, filters, page loop
    'kernel',            # the kernel's start-up, above every kernel folder
    'app/document',
    'app/printing',
    'app/contacts',
    'app/pictures',
    'app/canvas',
    'app/inspector',
    'app/printsheet',    # the print sheet window: its editing tab is a canvas
    'app/shell',
    'app/command',       # the command line, batch jobs and the running-instance door
    '',                  # src/main.cpp
]

WIDGET_MODULES = ('QtWidgets', 'QtPrintSupport')
WIDGET_HEADERS = re.compile(r'^Q(Application|Widget|Dialog|Action|Menu|MainWindow|Printer|PrintDialog|MessageBox|'
                            r'AbstractButton|PushButton|Label|LineEdit|GraphicsView|GraphicsScene|Style|Layout)\b')
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^>"]+)[>"]')
MAX_LINES = 800


def layer_of(rel):
    folder = os.path.dirname(rel)
    best = None
    for index, name in enumerate(LAYERS):
        if folder == name or (name and folder.startswith(name + '/')):
            if best is None or len(name) > len(LAYERS[best]):
                best = index
    return best


def sources(top, exts=('.h', '.cpp')):
    for folder, _, files in os.walk(top):
        for name in sorted(files):
            if name.endswith(exts):
                yield os.path.join(folder, name)


def check_layers():
    problems = []
    for path in sources(SRC):
        rel = os.path.relpath(path, SRC)
        own = layer_of(rel)
        headless = rel.startswith(('kernel/', 'platform/'))
        with open(path, encoding='utf-8') as handle:
            for number, line in enumerate(handle, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quote, target = match.groups()
                where = f'{rel}:{number}'
                if quote == '"':
                    if not os.path.exists(os.path.join(SRC, target)):
                        problems.append(f'{where}: "{target}" is not spelled from src/')
                        continue
                    theirs = layer_of(target)
                    if theirs is None or own is None or theirs > own:
                        problems.append(f'{where}: {LAYERS[own]} includes "{target}" of a higher layer')
                elif headless:
                    module = target.split('/')[0]
                    leaf = target.split('/')[-1]
                    if module in WIDGET_MODULES or WIDGET_HEADERS.match(leaf):
                        problems.append(f'{where}: <{target}> is a widget header in headless code')
    return problems


CLASS_DECLARATION = re.compile(r'^\s*(?:class|struct)\s+(?:\w+\s+)?([A-Z]\w*)\b(?!\s*;)')
MEMBER_DEFINITION = re.compile(r'^(?:[\w:<>,*&]+\s+)*?[*&]*\b([A-Z]\w*)::(~?\w+|operator\W+)\s*\(')


def declaring_folders(top):
    folders = {}
    for path in sources(top, ('.h',)):
        folder = os.path.dirname(os.path.relpath(path, top))
        with open(path, encoding='utf-8') as handle:
            for line in handle:
                match = CLASS_DECLARATION.match(line)
                if match:
                    folders.setdefault(match.group(1), set()).add(folder)
    return folders


def check_definitions(top=SRC):
    problems = []
    declared = declaring_folders(top)
    for path in sources(top, ('.cpp',)):
        rel = os.path.relpath(path, top)
        own = os.path.dirname(rel)
        with open(path, encoding='utf-8') as handle:
            for number, line in enumerate(handle, 1):
                match = MEMBER_DEFINITION.match(line)
                if match and match.group(1) in declared and own not in declared[match.group(1)]:
                    where = ', '.join(sorted(declared[match.group(1)]))
                    problems.append(f'{rel}:{number}: defines a member of {match.group(1)}, declared in {where}')
    return problems


def count_lines(top):
    total = 0
    for path in sources(top):
        with open(path, encoding='utf-8') as handle:
            total += sum(1 for _ in handle)
    return total


def check_sizes():
    problems = []
    for top in ('src', 'tests', 'bench', 'fuzz'):
        for path in sources(os.path.join(ROOT, top)):
            with open(path, encoding='utf-8') as handle:
                lines = sum(1 for _ in handle)
            if lines > MAX_LINES:
                problems.append(f'{os.path.relpath(path, ROOT)}: {lines} lines, over the budget of {MAX_LINES}')
    code = count_lines(SRC)
    tests = count_lines(os.path.join(ROOT, 'tests'))
    print(f'test lines / source lines: {tests} / {code} = {tests / code:.2f}')
    return problems


# The one place that turns stored values into numbers, and its declarations.
ARCHIVE_READER = 'kernel/base/CDDArchive.cpp'
ARCHIVE_HEADER = 'kernel/base/CDDArchive.h'
# A number taken from a stored value: as a number of the property list, or from its text.
STORED_NUMBER = re.compile(r'\.(?:toReal|toInteger|isNumber|isReal|isInteger)\(\)'
                           r'|\.toString\(\)(?:\.trimmed\(\))?\.to(?:Double|Float|Int|UInt|Long|LongLong|ULongLong)\('
                           r'|\bPWLeading(?:Integer|Real)\b|\bstrto(?:d|f|l|ll|ul|ull)\s*\(|\bato[fil]\s*\(')
UNRANGED_GETTER = re.compile(r'\bGetData\(\s*const QString &\w*\s*,\s*(?:int|long|float|double)\s*\*\s*\w*\s*\)\s*const\s*(=\s*delete)?')


def functions(lines):
    """(signature, body lines with their numbers, line of the signature) of each function defined at
    the left margin: its signature runs from the last blank, comment or closing line to a lone '{'."""
    signature = []
    first = 0
    body = None
    for number, line in enumerate(lines, 1):
        text = line.rstrip()
        if body is not None:
            if text.startswith('}'):
                yield ' '.join(signature), body, first
                signature, body = [], None
            else:
                body.append((number, text))
        elif text == '{':
            body = []
        elif not text or text.startswith(('//', '#', '}')) or text.endswith((';', '{')):
            signature = []
        else:
            if not signature:
                first = number
            signature.append(text)


def check_archive_numbers(top=SRC):
    problems = []
    header = os.path.join(top, ARCHIVE_HEADER)
    if os.path.exists(header):
        with open(header, encoding='utf-8') as handle:
            for number, line in enumerate(handle, 1):
                match = UNRANGED_GETTER.search(line)
                if match and not match.group(1):
                    problems.append(f'{ARCHIVE_HEADER}:{number}: a getter of a number without a range')
    for path in sources(top):
        rel = os.path.relpath(path, top)
        if rel.startswith('platform/') or rel == ARCHIVE_READER:
            continue
        with open(path, encoding='utf-8') as handle:
            lines = handle.readlines()
        if os.path.basename(rel).startswith('CDDArchive'):
            readers = [list(enumerate((line.rstrip() for line in lines), 1))]
        else:
            readers = [body for signature, body, _ in functions(lines) if 'CDDArchive' in signature]
        for body in readers:
            for number, text in body:
                if STORED_NUMBER.search(text.split('//')[0]):
                    problems.append(f'{rel}:{number}: reads a number of an archive without the archive\'s '
                                    f'ranged getters')
    return problems


TESTS = os.path.join(ROOT, 'tests')
# Folders whose files are support, not a test program's own.
TEST_SUPPORT_FOLDERS = ('support', 'plugins', 'tools', 'desktop', 'install', 'data')
TYPE_DEFINITION = re.compile(r'^(?:struct|class)\s+(\w+)\b[^;]*$')
# An enumeration with its enumerators, on one line or more (not one only declared: "enum class E : int;").
ENUM_DEFINITION = re.compile(r'^enum(?:\s+(?:class|struct))?\s+(\w+)\b(?:\s*:\s*[\w:]+)?\s*(?:\{|$)')
FUNCTION_NAME = re.compile(r'(~?[A-Za-z_]\w*)\s*\(')


def test_program_folder(rel):
    """The folder of tests/ whose files make one test program, or None for support files."""
    parts = rel.split('/')
    if parts[0] in TEST_SUPPORT_FOLDERS or len(parts) < 2:
        return None
    return '/'.join(parts[:2]) if parts[0] in ('kernel', 'app') and len(parts) > 2 else parts[0]


def file_scope_names(lines):
    """(line number, name) of each function and type a file defines at the left margin."""
    for signature, _, number in functions(lines):
        match = FUNCTION_NAME.search(signature)
        if not match or match.group(1).isupper() or match.group(1) in ('operator', 'PrintTo'):
            continue
        if signature[:match.start()].rstrip().endswith('::'):
            continue
        yield number, match.group(1)
    for number, line in enumerate(lines, 1):
        match = TYPE_DEFINITION.match(line.rstrip()) or ENUM_DEFINITION.match(line)
        if match:
            yield number, match.group(1)


def check_test_names(top=TESTS):
    problems = []
    defined = {}
    for path in sorted(sources(top, ('.cpp',))):
        rel = os.path.relpath(path, top)
        folder = test_program_folder(rel)
        if folder is None:
            continue
        with open(path, encoding='utf-8') as handle:
            lines = handle.readlines()
        for number, name in file_scope_names(lines):
            first = defined.setdefault((folder, name), (rel, number))
            if first[0] != rel:
                problems.append(f'tests/{rel}:{number}: {name} is also defined in tests/{first[0]}; the files of '
                                f'{folder} compile together, so each name at file scope is one of its own')
    return problems


# The library sources of one folder of src/ are compiled together in batches (PW_UNITY_BATCH_SIZE),
# so what one file declares at namespace scope, in unnamed namespaces too, is seen by the files after
# it in its batch: two helpers of one name would be overloads there, and a call could take the other
# file's. Each such name is one of its own folder, no file leaves a macro defined, and no file opens a
# namespace to all that follow it (a using-directive at file scope) but for Qt's string literals.
TOKEN = re.compile(r'''
    (?P<space>\s+)
  | (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<string>(?:u8|u|U|L)?R"(?P<delimiter>[^(\s]*)\(.*?\)(?P=delimiter)"
              |(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*')
  | (?P<word>[A-Za-z_]\w*)
  | (?P<number>\.?\d(?:[eEpP][+-]|[\w.'])*)
  | (?P<punctuation>::|->|.)
''', re.S | re.X)
DIRECTIVE = re.compile(r'^[ \t]*#(?:[^\n\\]|\\.)*', re.M | re.S)
MACRO_DEFINITION = re.compile(r'\s*#\s*(define|undef)\s+(\w+)')
IDENTIFIER = re.compile(r'[A-Za-z_]\w*$')
MACRO_NAME = re.compile(r'[A-Z][A-Z0-9_]*$')
TYPE_KEYWORDS = ('struct', 'class', 'union', 'enum')
SPECIFIERS = ('const', 'constexpr', 'constinit', 'static', 'inline', 'thread_local', 'volatile', 'typename')
# Macros that define a variable, and which of their arguments names it.
NAMING_MACROS = {'Q_GLOBAL_STATIC': 1, 'Q_GLOBAL_STATIC_WITH_ARGS': 1, 'Q_LOGGING_CATEGORY': 0}
OPEN_NAMESPACES = ('Qt::StringLiterals', 'Qt::Literals::StringLiterals', 'Qt::Literals')


def tokens(text):
    """The (line, text) tokens of a source without its directives and comments, strings as 'string'; and
    the (line, name) of each macro it leaves defined."""
    macros = {}
    for match in DIRECTIVE.finditer(text):
        directive = MACRO_DEFINITION.match(match.group(0))
        if directive and directive.group(1) == 'define':
            macros[directive.group(2)] = text.count('\n', 0, match.start()) + 1
        elif directive:
            macros.pop(directive.group(2), None)
    text = DIRECTIVE.sub(lambda match: '\n' * match.group(0).count('\n'), text)
    found = []
    line = 1
    for match in TOKEN.finditer(text):
        if match.lastgroup not in ('space', 'comment'):
            found.append((line, 'string' if match.group('string') else match.group(0)))
        line += match.group(0).count('\n')
    return found, sorted((line, name) for name, line in macros.items())


def past_group(items, start, opening, closing):
    """The index after the group that opens at items[start]."""
    depth = 0
    for index in range(start, len(items)):
        if items[index][1] == opening:
            depth += 1
        elif items[index][1] == closing:
            depth -= 1
            if depth == 0:
                return index + 1
    return len(items)


def outermost(statement):
    """(index, text) of the tokens of a statement outside brackets and template arguments."""
    depth = 0
    for index, (_, text) in enumerate(statement):
        opens = text in '([{' or (text == '<' and index > 0 and IDENTIFIER.match(statement[index - 1][1])
                                  and statement[index - 1][1] != 'operator')
        if opens:
            if depth == 0:
                yield index, text
            depth += 1
        elif text in ')]}' or (text == '>' and depth > 0):
            depth -= 1
        elif depth == 0:
            yield index, text


def without_prefix(statement):
    """A statement without its template heads and attributes."""
    while len(statement) > 1:
        if statement[0][1] == 'template' and statement[1][1] == '<':
            statement = statement[past_group(statement, 1, '<', '>'):]
        elif statement[0][1] == '[' and statement[1][1] == '[':
            statement = statement[past_group(statement, 0, '[', ']'):]
        else:
            break
    return statement


def name_before(statement, end):
    """The (line, name) that a declarator ending before statement[end] declares, past array bounds;
    None for a qualified name (a member's or another namespace's) or an operator."""
    index = end - 1
    while index > 0 and statement[index][1] == ']':
        depth = 0
        while index >= 0:
            depth += {']': 1, '[': -1}.get(statement[index][1], 0)
            if depth == 0:
                break
            index -= 1
        index -= 1
    if index < 0 or not IDENTIFIER.match(statement[index][1]) or statement[index][1] in SPECIFIERS:
        return None
    if index > 0 and statement[index - 1][1] in ('::', '~'):
        return None
    if any(text == 'operator' for _, text in statement[:end]):
        return None
    return statement[index]


def declaration(statement, has_body):
    """(line, name, kind) of what a statement at namespace scope declares; has_body: it ends at '{'."""
    statement = without_prefix(statement)
    words = [text for _, text in statement]
    if not words or words[0] in ('extern', 'friend', 'static_assert', 'namespace', 'template'):
        return []
    if words[0] == 'using':
        if words[1:2] == ['namespace']:
            return [(statement[0][0], ''.join(words[2:-1]), 'using-directive')]
        if words[2:3] == ['=']:
            return [(statement[1][0], words[1], 'type')]
        target = ''.join(words[1:-1])
        return [(statement[-2][0], words[-2], 'using ' + target)] if IDENTIFIER.match(words[-2]) else []
    if words[0] == 'typedef':
        found = name_before(statement, len(statement) - 1)
        if found is None and ')' in words:  # a pointer to a function: typedef R (*name)(...)
            found = name_before(statement, words.index(')'))
        return [found + ('type',)] if found else []
    if words[0] in NAMING_MACROS:
        arguments = [[]]
        for token in statement[2:past_group(statement, 1, '(', ')') - 1]:
            if token[1] == ',':
                arguments.append([])
            else:
                arguments[-1].append(token)
        argument = arguments[NAMING_MACROS[words[0]]] if len(arguments) > NAMING_MACROS[words[0]] else []
        return [argument[0] + ('variable',)] if argument else []
    keyword = next((index for index, text in enumerate(words) if text not in SPECIFIERS), None)
    if keyword is not None and words[keyword] in TYPE_KEYWORDS:
        index = keyword + 1
        while index < len(words) and words[index] in ('class', 'struct', '[', 'alignas'):
            index = past_group(statement, index, '[', ']') if words[index] == '[' else \
                past_group(statement, index + 1, '(', ')') if words[index] == 'alignas' else index + 1
        if index < len(words) and IDENTIFIER.match(words[index]):
            after = words[index + 1:]
            if has_body and (not after or after[0] in (':', 'final')):
                return [statement[index] + ('type',)]
            if not has_body and after == [';']:
                return []  # declared only
        elif has_body:
            return []  # a type without a name
    # A function or a variable: the name before its parameters, initializer or end.
    first = {}
    for index, text in outermost(statement):
        first.setdefault(text, index)
    equals, parenthesis = first.get('='), first.get('(')
    if equals is not None and (parenthesis is None or equals < parenthesis):
        end = equals
    elif parenthesis is not None:
        end = parenthesis
    else:
        end = len(statement) - (1 if words[-1] in (';', '{') else 0)
        brace = first.get('{')
        if brace is not None:
            end = brace
    found = name_before(statement, end)
    if found is None or (MACRO_NAME.match(found[1]) and end == parenthesis):
        return []
    if end == parenthesis and not has_body and not {'static', 'const', 'constexpr'} & set(words[:words.index('(')]):
        # A function declared only: one of another file, the same in every file that declares it, unless
        # an unnamed namespace holds it.
        return [found + ('declaration',)]
    return [found + ('function' if end == parenthesis and has_body else 'variable',)]


def enumerators(body):
    """(line, name) of the enumerators between an enum's braces."""
    expect = True
    depth = 0
    for line, text in body[1:-1]:
        if text in '([{':
            depth += 1
        elif text in ')]}':
            depth -= 1
        elif depth == 0 and text == ',':
            expect = True
        elif expect and depth == 0 and IDENTIFIER.match(text):
            expect = False
            yield line, text


def namespace_scope_names(text):
    """(line, name, kind) of each name a source declares at namespace scope, qualified by the named
    namespaces around it: its types and their unscoped enumerators, its functions but members and
    operators, its variables, aliases and using-declarations (kind 'using TARGET'); its using-directives
    (kind 'using-directive', the namespace as name) and the macros it leaves defined (kind 'macro')."""
    found, macros = tokens(text)
    names = [(line, name, 'macro') for line, name in macros]
    scopes = []         # the names of the namespaces around, '' for an unnamed one
    statement = []
    named = False       # the statement's name is taken: what follows up to its ';' declares nothing
    index = 0

    def take(declared):
        qualifier = '::'.join(scope for scope in scopes if scope)
        for line, name, kind in declared:
            if kind == 'declaration' and '' in scopes:
                kind = 'function'
            if kind != 'using-directive' and qualifier:
                name = qualifier + '::' + name
            names.append((line, name, kind if kind != 'using-directive' or not qualifier else 'scoped'))

    while index < len(found):
        line, text = found[index]
        if not statement and MACRO_NAME.match(text) and index + 1 < len(found) and found[index + 1][1] == '(':
            # A macro at the start of a statement (Q_LOGGING_CATEGORY(...), Q_DECLARE_METATYPE(...))
            # may stand without a semicolon.
            end = past_group(found, index + 1, '(', ')')
            if text in NAMING_MACROS:
                take(declaration(found[index:end], False))
            index = end + (1 if end < len(found) and found[end][1] == ';' else 0)
            continue
        if text == '{':
            words = [word for _, word in statement]
            if not named and (words[:1] == ['namespace'] or words[:2] in (['inline', 'namespace'],
                                                                           ['extern', 'string'])):
                scopes.append(''.join(word for word in words if word not in ('inline', 'namespace', 'extern', 'string')))
                statement = []
                index += 1
                continue
            end = past_group(found, index, '{', '}')
            head = without_prefix(statement)
            outer = [word for _, word in outermost(head)]
            is_type = bool(set(outer[:3]) & set(TYPE_KEYWORDS))
            if not named and statement:
                declared = declaration(statement, True)
                take(declared)
                if 'enum' in outer[:3] and not {'class', 'struct'} & set(outer[:4]):
                    take((line, name, 'enumerator') for line, name in enumerators(found[index:end]))
            is_body = bool(head) and not named and '(' in outer and '=' not in outer and not is_type
            index = end
            if is_body or not statement:
                statement, named = [], False
            else:
                named = True
            continue
        if text == '}':
            if scopes:
                scopes.pop()
            statement, named = [], False
        elif text == ';':
            if statement and not named:
                take(declaration(statement + [(line, ';')], False))
            statement, named = [], False
        else:
            statement.append((line, text))
        index += 1
    return names


def library_folder(rel):
    """The folder of src/ whose sources compile together, for a source path relative to src/."""
    return os.path.dirname(rel)


def check_library_names(top=SRC):
    problems = []
    defined = {}
    for path in sorted(sources(top, ('.cpp',))):
        rel = os.path.relpath(path, top)
        with open(path, encoding='utf-8') as handle:
            names = namespace_scope_names(handle.read())
        folder = library_folder(rel)
        for line, name, kind in names:
            where = f'src/{rel}:{line}'
            if kind == 'macro':
                problems.append(f'{where}: the macro {name} stays defined for the files compiled after this one; '
                                f'#undef it at the end')
                continue
            if kind == 'using-directive':
                if name not in OPEN_NAMESPACES:
                    problems.append(f'{where}: "using namespace {name}" at file scope opens it to the files '
                                    f'compiled after this one; name what the file takes with using-declarations')
                continue
            if kind == 'scoped':
                continue
            first = defined.setdefault((folder, name), (rel, line, kind))
            same_target = kind.startswith('using ') or kind == 'declaration'
            same_target = same_target and kind == first[2]
            if first[0] != rel and not same_target:
                problems.append(f'{where}: {name} is also declared in src/{first[0]}; the files of src/{folder} '
                                f'compile together, so each name at file scope is one of its own')
    return problems


def main():
    checks = {'layers': check_layers, 'definitions': check_definitions, 'sizes': check_sizes,
              'archive_numbers': check_archive_numbers, 'test_names': check_test_names,
              'library_names': check_library_names}
    wanted = sys.argv[1:] or list(checks)
    problems = []
    for name in wanted:
        problems += checks[name]()
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
