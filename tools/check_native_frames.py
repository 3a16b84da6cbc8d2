#!/usr/bin/env python3
"""Checks that no native function keeps an object with a destructor in its frame.

A run-time error leaves a native by longjmp to the interpreter's error exit,
which skips every destructor of the frames it crosses: a std::string or a
lock guard alive in a native at that moment leaks or stays locked. So no
function of the program registered as a native (TVX_NATIVE, TVX_CAPABILITY,
or an entry of a library's TvxExport table) may hold a local variable or a
temporary whose type has a non-trivial destructor. Work that needs such
objects goes into a helper that raises no error.

The check reads clang's control-flow graph of each native, in which every
such destructor is an element of its own ("Implicit destructor" for a local,
"Temporary object destructor" for a temporary); it needs clang++ and the
compile_commands.json of a build. Every registered native must be found
defined, so that a native moved to an unchecked file is reported too.

usage: check_native_frames.py BUILD_DIR SOURCE_ROOT [--clang CLANG] [--jobs N]
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

REGISTERED = re.compile(r'\bTVX_(?:NATIVE|CAPABILITY)\(\s*([A-Za-z_]\w*)\s*\)')
EXPORT_TABLE = re.compile(r'\bTvxExport\s+\w+\s*\[\s*\]\s*=\s*\{(.*?)\};', re.S)
# An entry's address: &Fn, possibly in a cast.
EXPORT_ADDRESS = re.compile(r'\{\s*"[^"]*"\s*,\s*[^,]+,\s*[^,]*?&\s*([A-Za-z_]\w*)\s*\)?\s*,')
SOURCE_SUFFIXES = ('.c', '.cc', '.cpp')
# The program's natives, not the tests': some of those misbehave on purpose
# (they throw, to show that a runner survives it).
SKIPPED_FOLDERS = ('tests', 'bench', 'fuzz', 'build')

CFG_BLOCK = re.compile(r'^ \[(B\d+)')
CFG_ELEMENT = re.compile(r'^\s+(\d+): (.*)$')
DESTRUCTOR = re.compile(r'^(?:\[(B\d+\.\d+)\]\.)?~(.*)\(\) \((Implicit destructor|Temporary object destructor)\)$')
FUNCTION_NAME = re.compile(r'([A-Za-z_]\w*)\s*\(')


def natives_in(text):
    names = set(REGISTERED.findall(text))
    for table in EXPORT_TABLE.findall(text):
        names.update(EXPORT_ADDRESS.findall(table))
    return names


# Only what changes the code clang reads: the build may be made by another
# compiler, whose code-generation options clang need not know.
KEPT_WITH_VALUE = ('-I', '-isystem', '-iquote', '-idirafter', '-include', '-D', '-U')
KEPT = re.compile(r'^(-std=.*|-pthread|-f(no-)?(exceptions|rtti|char8_t|signed-char|unsigned-char))$')


def compile_flags(entry, clang):
    """The entry's preprocessor and language options, for clang."""
    if 'arguments' in entry:
        args = list(entry['arguments'])
    else:
        args = shlex.split(entry['command'])
    flags = []
    k = 0
    while k < len(args):
        a = args[k]
        for prefix in KEPT_WITH_VALUE:
            if a == prefix and k + 1 < len(args):
                flags += [a, args[k + 1]]
                k += 1
                break
            if a.startswith(prefix) and len(a) > len(prefix):
                flags.append(a)
                break
        else:
            if KEPT.match(a):
                flags.append(a)
        k += 1
    return [clang] + flags + ['-w']


def dump_cfgs(entry, clang):
    """clang's CFG dump of every function defined in the entry's file."""
    command = compile_flags(entry, clang) + [
        '--analyze', '--analyzer-no-default-checks', '-Xanalyzer', '-analyzer-checker=debug.DumpCFG',
        '-o', os.devnull, entry['file']]
    done = subprocess.run(command, cwd=entry.get('directory'), capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError('clang failed on %s:\n%s' % (entry['file'], done.stderr[-4000:]))
    return done.stderr + done.stdout


def parse_cfgs(text):
    """{function name: [(element texts by reference, destructor elements)]}"""
    functions = {}
    name = None
    block = None
    elements = {}
    destructors = []

    def finish():
        if name is not None:
            functions.setdefault(name, []).append((elements, destructors))

    for line in text.splitlines():
        if line and not line[0].isspace() and line[0] not in '}[' and '(' in line:
            finish()
            found = FUNCTION_NAME.search(line)
            name = found.group(1) if found else line
            elements, destructors, block = {}, [], None
            continue
        if name is None:
            continue
        b = CFG_BLOCK.match(line)
        if b:
            block = b.group(1)
            continue
        e = CFG_ELEMENT.match(line)
        if e and block:
            ref = '%s.%s' % (block, e.group(1))
            elements[ref] = e.group(2)
            d = DESTRUCTOR.match(e.group(2).strip())
            if d:
                destructors.append(d.groups())
    finish()
    return functions


def strip_templates(text):
    while True:
        shorter = re.sub(r'<[^<>]*>', '', text)
        if shorter == text:
            return text
        text = shorter


def declared_name(declaration):
    found = re.search(r'\b([A-Za-z_]\w*)\s*(?:=|\(|\{|;|\[)', strip_templates(declaration))
    return found.group(1) if found else declaration


def describe(elements, destructor):
    ref, type_name, kind = destructor
    if kind == 'Implicit destructor' and ref in elements:
        return 'local "%s" of type %s' % (declared_name(elements[ref]), type_name)
    if kind == 'Implicit destructor':
        return 'a local of type %s' % type_name
    return 'a temporary of type %s' % type_name


# Known answers for the reading of clang's dump: if a clang prints its graph
# otherwise, the check must fail rather than find nothing.
PROBE = r'''
struct Held { ~Held(); };
struct Plain { int x; };
Held Make();
extern "C" void ExpProbe(void*, int, void*) {
  Plain plain{1};
  Held held;
  Make();
  (void)plain;
}
'''
PROBE_EXPECTED = ['local "held" of type Held', 'a temporary of type Held']


def check_reading(clang, scratch):
    path = os.path.join(scratch, 'probe.cpp')
    with open(path, 'w') as f:
        f.write(PROBE)
    cfgs = parse_cfgs(dump_cfgs({'file': path, 'arguments': ['c++', '-std=c++20'], 'directory': scratch}, clang))
    found = sorted(describe(elements, d) for elements, destructors in cfgs.get('ExpProbe', []) for d in destructors)
    if found != sorted(PROBE_EXPECTED):
        sys.exit('check_native_frames: %s prints its control-flow graphs in a form this check does not read '
                 '(found %s in a probe)' % (clang, found))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('build_dir')
    parser.add_argument('source_root')
    parser.add_argument('--clang', default=os.environ.get('TVX_CLANGXX', 'clang++'))
    parser.add_argument('--jobs', type=int, default=os.cpu_count() or 1)
    options = parser.parse_args()

    clang = shutil.which(options.clang)
    if not clang:
        sys.exit('check_native_frames: %s not found; it is needed to read the natives\' frames' % options.clang)
    with tempfile.TemporaryDirectory() as scratch:
        check_reading(clang, scratch)
    root = os.path.realpath(options.source_root)
    build = os.path.realpath(options.build_dir)
    with open(os.path.join(build, 'compile_commands.json')) as f:
        entries = json.load(f)

    # Each source once, and only the project's own (no generated files).
    sources = {}
    for entry in entries:
        path = os.path.realpath(os.path.join(entry.get('directory', ''), entry['file']))
        if not path.endswith(SOURCE_SUFFIXES) or not path.startswith(root + os.sep):
            continue
        if build != root and path.startswith(build + os.sep):
            continue
        if os.path.relpath(path, root).split(os.sep)[0] in SKIPPED_FOLDERS:
            continue
        entry = dict(entry, file=path)
        sources.setdefault(path, entry)

    texts = {}
    for path in sources:
        with open(path, errors='replace') as f:
            texts[path] = f.read()
    natives = {}
    for path, text in texts.items():
        for name in natives_in(text):
            natives.setdefault(name, path)
    if not natives:
        sys.exit('check_native_frames: no registered natives found under %s' % root)

    # Files that look as if they define a native first; a native defined in a
    # way the pattern misses sends its check to every file that names it.
    alternatives = '|'.join(sorted(map(re.escape, natives)))
    definition = re.compile(r'\b(%s)\s*\([^;{}()]*\)\s*\{' % alternatives)
    defined = {}
    problems = []
    analysed = set()

    def analyse(paths):
        paths = sorted(set(paths) - analysed)
        analysed.update(paths)
        with concurrent.futures.ThreadPoolExecutor(max(1, options.jobs)) as pool:
            dumps = list(pool.map(lambda p: dump_cfgs(sources[p], clang), paths))
        for path, dump in zip(paths, dumps):
            for name, cfgs in parse_cfgs(dump).items():
                if name not in natives:
                    continue
                defined[name] = path
                for elements, destructors in cfgs:
                    for d in destructors:
                        problems.append('%s: native %s holds %s, whose destructor an error\'s longjmp would skip'
                                        % (os.path.relpath(path, root), name, describe(elements, d)))

    analyse(p for p, text in texts.items() if definition.search(text))
    missing = set(natives) - set(defined)
    if missing:
        names = re.compile(r'\b(%s)\b' % '|'.join(sorted(map(re.escape, missing))))
        analyse(p for p, text in texts.items() if names.search(text))
    for name in sorted(set(natives) - set(defined)):
        problems.append('%s: native %s is registered here but its definition was not found in any compiled source'
                        % (os.path.relpath(natives[name], root), name))
    for p in sorted(set(problems)):
        print(p)
    if problems:
        sys.exit(1)
    print('check_native_frames: %d natives in %d files, none holds an object with a destructor'
          % (len(defined), len(set(defined.values()))))


if __name__ == '__main__':
    main()
