#!/usr/bin/env python3
"""Checks that the sources keep to the layers the build declares.

The build writes one line per layer: its name, its folders and the layers it
may use (its direct link dependencies). A source file may include headers of
its own layer and of the layers below it, nothing else; and the include graph
between folders (a folder being the directory that holds a file) has no
cycle, so that every folder can be read after the folders it uses.

usage: check_layers.py LAYERS_FILE SOURCE_ROOT
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = ('.c', '.cc', '.cpp', '.h', '.hpp')


def read_layers(path):
    layers = {}
    with open(path) as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            name, folders, uses = fields[0], fields[1].split(','), fields[2:]
            layers[name] = (folders, uses)
    return layers


def closure(layers):
    below = {}

    def visit(name, trail):
        if name in below:
            return below[name]
        if name in trail:
            raise SystemExit('layer cycle: ' + ' -> '.join(trail + [name]))
        reach = set()
        for used in layers[name][1]:
            if used in layers:
                reach |= {used} | visit(used, trail + [name])
        below[name] = reach
        return reach

    for name in layers:
        visit(name, [])
    return below


def owner(path, folder_owner):
    # The deepest declared folder that holds the path.
    best = None
    for folder, name in folder_owner.items():
        if path == folder or path.startswith(folder + '/'):
            if best is None or len(folder) > len(best[0]):
                best = (folder, name)
    return best[1] if best else None


def find_cycle(graph):
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    layers_file, root = sys.argv[1], sys.argv[2]
    layers = read_layers(layers_file)
    below = closure(layers)
    folder_owner = {f: name for name, (folders, _) in layers.items() for f in folders}
    problems = []
    folder_graph = {}
    for folder in sorted(folder_owner):
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for fname in sorted(files):
                if not fname.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(dirpath, fname)
                rel = os.path.relpath(full, root)
                mine = owner(rel, folder_owner)
                here = os.path.dirname(rel)
                with open(full, encoding='latin-1') as f:
                    text = f.read()
                for header in INCLUDE.findall(text):
                    theirs = owner(header, folder_owner)
                    if theirs is None:
                        continue  # a header of no layer: the C interface, a test's own
                    there = os.path.dirname(header)
                    if there != here:
                        folder_graph.setdefault(here, set()).add(there)
                    if theirs != mine and theirs not in below[mine]:
                        problems.append(f'{rel}: layer {mine} includes {header} of layer {theirs}, '
                                        f'which it does not use')
    cycle = find_cycle(folder_graph)
    if cycle:
        problems.append('folders include each other: ' + ' -> '.join(cycle))
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} layering problem(s)')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
