#!/usr/bin/env python3
"""The manual page documents the command line the program has: every option `parcelwick --help`
lists has its entry under OPTIONS with the value the help names, no entry there names an option the
help does not list, each batch command of EXAMPLES is one the program understands, and the page
renders with `groff -man -ww` without a warning.
Arguments: the program and the page."""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM = None
PAGE = None

# "  --print <DESIGN>      Print ..." or "  -h, --help      Show ...": the option column of a line.
HELP_ENTRY = re.compile(r'  (-[\w-]+(?:, -[\w-]+)*)(?: <([^>]+)>)?(?:\s|$)')
# The tag of an entry as the page renders it: "--print DESIGN", "-h, --help".
PAGE_ENTRY = re.compile(r'(-[\w-]+(?:, -[\w-]+)*)(?: (\S+))?$')


def program_environment(home):
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, 'config'),
                XDG_DATA_HOME=os.path.join(home, 'data'), XDG_CACHE_HOME=os.path.join(home, 'cache'),
                QT_QPA_PLATFORM='offscreen', ASAN_OPTIONS='detect_leaks=0', LC_ALL='C')


def help_entries(text):
    """{(names...): value} of the option column of the help's Options: section."""
    entries = {}
    listing = False
    for line in text.splitlines():
        if line.rstrip() == 'Options:':
            listing = True
        elif listing and line and not line.startswith(' '):
            break
        elif listing and (match := HELP_ENTRY.match(line)):
            entries[tuple(match.group(1).split(', '))] = match.group(2)
    return entries


def rendered(page):
    groff = shutil.which('groff')
    if not groff:
        raise AssertionError('groff is not installed (scripts/install-deps.sh installs groff-base)')
    result = subprocess.run([groff, '-man', '-Tascii', '-P-cbou', page], capture_output=True, text=True,
                            env=dict(os.environ, LC_ALL='C'), check=True)
    return result.stdout.splitlines()


def section(lines, name):
    """The lines of a section, from its heading (at the margin) to the next one."""
    start = lines.index(name) + 1
    end = next((i for i in range(start, len(lines)) if lines[i][:1].isalpha()), len(lines))
    return lines[start:end]


def page_entries(lines):
    """{(names...): value} of the tagged paragraphs of OPTIONS: a tag at the paragraph indent whose
    text follows on the next line, further in."""
    entries = {}
    options = section(lines, 'OPTIONS')
    for tag, following in zip(options, options[1:] + ['']):
        indent = len(tag) - len(tag.lstrip())
        if tag.lstrip().startswith('-') and len(following) - len(following.lstrip()) > indent > 0:
            match = PAGE_ENTRY.match(tag.strip())
            if match:
                entries[tuple(match.group(1).split(', '))] = match.group(2)
    return entries


def example_commands(lines):
    """The command lines of EXAMPLES, their continuation lines joined."""
    commands = []
    pending = ''
    for line in section(lines, 'EXAMPLES'):
        text = line.strip()
        if pending or text.startswith('parcelwick '):
            pending += text
            if pending.endswith('\\'):
                pending = pending[:-1]
            else:
                commands.append(pending)
                pending = ''
    return commands


class ManualPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = tempfile.TemporaryDirectory()
        run = subprocess.run([PROGRAM, '--help'], capture_output=True, text=True, timeout=120,
                             env=program_environment(cls.home.name))
        if run.returncode != 0:
            raise AssertionError('parcelwick --help exited %d: %s' % (run.returncode, run.stderr))
        cls.help = help_entries(run.stdout)
        cls.lines = rendered(PAGE)

    @classmethod
    def tearDownClass(cls):
        cls.home.cleanup()

    def test_every_option_of_the_help_has_its_entry(self):
        self.assertIn(('--print',), self.help, 'the help was not read: no --print among its options')
        self.assertIn(('-h', '--help'), self.help)
        entries = page_entries(self.lines)
        wrong = []
        for names, value in self.help.items():
            if names not in entries:
                wrong.append('%s has no entry in OPTIONS' % ', '.join(names))
            elif entries[names] != value:
                wrong.append('%s takes %s, the page says %s' % (', '.join(names), value, entries[names]))
        for names in entries:
            if names not in self.help:
                wrong.append('OPTIONS has an entry for %s, which --help does not list' % ', '.join(names))
        self.assertEqual(wrong, [])

    def test_page_has_the_usual_sections(self):
        for name in ('NAME', 'SYNOPSIS', 'DESCRIPTION', 'OPTIONS', 'EXIT STATUS', 'ENVIRONMENT', 'FILES',
                     'EXAMPLES'):
            self.assertIn(name, self.lines)

    def test_batch_examples_are_understood(self):
        # Each batch example runs where its files are not: the job fails (1), but options the program
        # cannot take would give 2.
        batch = [command for command in example_commands(self.lines)
                 if re.search(r' --(print|export) ', command + ' ')]
        self.assertTrue(any('--contacts' in c and '--print ' in c for c in batch), batch)
        self.assertTrue(any('--export ' in c for c in batch), batch)
        with tempfile.TemporaryDirectory() as folder:
            for command in batch:
                words = shlex.split(command)
                run = subprocess.run([PROGRAM] + words[1:], capture_output=True, text=True, timeout=120,
                                     cwd=folder, env=program_environment(self.home.name))
                self.assertEqual(run.returncode, 1, '%s: %s' % (command, run.stderr))
                self.assertIn('does not exist', run.stderr, command)

    def test_page_renders_without_a_warning(self):
        groff = shutil.which('groff')
        self.assertIsNotNone(groff, 'groff is not installed (scripts/install-deps.sh installs groff-base)')
        result = subprocess.run([groff, '-man', '-ww', '-z', PAGE], capture_output=True, text=True,
                                env=dict(os.environ, LC_ALL='C'))
        self.assertEqual((result.returncode, result.stderr), (0, ''))


if __name__ == '__main__':
    PROGRAM, PAGE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
