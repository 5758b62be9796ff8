#!/usr/bin/env python3
"""The test tree's programs that hold many: the replay program runs each fuzz target of fuzz/ when
started through its link pw_<name>_replay and refuses any other name; the benchmark program (where the
tree builds it) holds every benchmark of bench/ and runs none.
Arguments: the source folder, the replay program, and the benchmark program or nothing."""
import glob
import os
import subprocess
import sys
import tempfile
import unittest

SOURCE = REPLAY = BENCHMARKS = None
ENVIRONMENT = dict(os.environ, QT_QPA_PLATFORM='offscreen', ASAN_OPTIONS='detect_leaks=0', LC_ALL='C')


def names(folder, pattern):
    return sorted(os.path.basename(path)[:-len('.cpp')] for path in glob.glob(os.path.join(SOURCE, folder, pattern)))


class ReplayProgram(unittest.TestCase):
    def test_each_fuzz_source_runs_through_its_link(self):
        targets = names('fuzz', '*_fuzzer.cpp')
        self.assertGreater(len(targets), 0)
        for name in targets:
            with self.subTest(name=name):
                link = os.path.join(os.path.dirname(REPLAY), f'pw_{name}_replay')
                self.assertEqual(os.path.realpath(link), os.path.realpath(REPLAY))
                # No seeds and no changes: the empty input alone.
                run = subprocess.run([link, '--changes=0'], env=ENVIRONMENT, capture_output=True, text=True,
                                     timeout=120)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertIn(f'replaying pw_{name}_replay\n', run.stderr)

    def test_a_name_of_no_target_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            for name in ('pw_fuzz_replay', 'pw_no_such_fuzzer_replay', 'pw_rtf_reader_replay'):
                with self.subTest(name=name):
                    link = os.path.join(folder, name)
                    os.symlink(REPLAY, link)
                    run = subprocess.run([link, '--changes=0'], env=ENVIRONMENT, capture_output=True,
                                         text=True, timeout=120)
                    self.assertEqual(run.returncode, 2)
                    self.assertIn('no fuzz target of that name', run.stderr)
                    self.assertNotIn('replaying', run.stderr)


class BenchmarkProgram(unittest.TestCase):
    def test_it_holds_every_benchmark_and_runs_none(self):
        if not BENCHMARKS:
            self.skipTest('the tree builds no benchmarks')
        run = subprocess.run([BENCHMARKS], env=ENVIRONMENT, capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 2)
        held = run.stderr.split(' holds the benchmarks ')[1].split(' only to keep')[0].split()
        self.assertEqual(sorted(held), names('bench', '*.cpp'))


if __name__ == '__main__':
    SOURCE, REPLAY = sys.argv[1], sys.argv[2]
    BENCHMARKS = sys.argv[3] if len(sys.argv) > 3 else None
    unittest.main(argv=sys.argv[:1])
