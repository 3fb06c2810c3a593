#!/usr/bin/env python3
"""Fails when the source tree's folders include each other in a circle.

Reads every compile command of the build (compile_commands.json, or what
Ninja reports), follows each translation unit's includes with that unit's own
include paths and the compiler's rules (a quoted name looks beside the
including file first, then along -iquote and -I; an angled one along -I and
-isystem), and draws one edge from the includer's folder to the included
file's folder. Files outside the source tree (system and generated headers)
are not followed. A strongly connected group of two or more folders is a
cycle: each one is printed with the file-level includes that close it. A folder's src/ and include/ belong to
it; its tests/ is a folder of its own, above it.

Usage: include-cycles.py [build-dir]    (default: <repo>/build)
Exit status 0 without cycles, 1 with, 2 when the build gives no commands.

Header files that include each other fail the run as well.

A circle already known and being taken apart can be listed, one folder set
per line (folders, or header files, separated by spaces), in tools/include-cycles.known; it is
then reported but does not fail the run. A known line that no longer matches
a cycle fails the run, so the list only ever shrinks.
"""
import json
import os
import re
import shlex
import subprocess
import sys

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
SOURCE_EXTS = ('.c', '.cc', '.cpp', '.cxx')


def load_commands(build):
    path = os.path.join(build, 'compile_commands.json')
    if os.path.isfile(path):
        with open(path) as f:
            return json.load(f)
    if not os.path.isfile(os.path.join(build, 'build.ninja')):
        return []
    out = subprocess.run(['ninja', '-C', build, '-t', 'compdb'], check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)


def split_command(entry):
    if 'arguments' in entry:
        return entry['arguments']
    return shlex.split(entry['command'])


def include_paths(args, directory):
    """Returns (quote_dirs, angle_dirs) in the order the compiler searches."""
    quote, angle, system = [], [], []
    i = 0
    while i < len(args):
        a = args[i]
        for flag, target in (('-iquote', quote), ('-isystem', system),
                             ('-I', angle)):
            if a == flag and i + 1 < len(args):
                target.append(os.path.normpath(os.path.join(directory, args[i + 1])))
                i += 1
                break
            if a.startswith(flag) and len(a) > len(flag):
                target.append(os.path.normpath(os.path.join(directory, a[len(flag):])))
                break
        i += 1
    return quote + angle + system, angle + system


def folder_of(rel):
    """The folder a file belongs to: a component folder keeps its sources in
    src/ and its public headers in include/<name>/, so both count as it."""
    parts = os.path.dirname(rel).split(os.sep)
    for i, part in enumerate(parts):
        if part in ('src', 'include'):
            return os.sep.join(parts[:i])
    return os.sep.join(parts)


class Graph:
    def __init__(self, root):
        self.root = root
        self.includes = {}   # file -> [(kind, name)]
        self.edges = {}      # (from folder, to folder) -> set of (from file, to file)
        self.files = {}      # file -> set of files it includes
        self.seen = set()    # (file, paths) already followed

    def inside(self, path):
        rel = os.path.relpath(path, self.root)
        if rel.startswith('..'):
            return None
        top = rel.split(os.sep, 1)[0]
        if top == 'build' or top.startswith('build-') or top.startswith('.'):
            return None
        return rel

    def read_includes(self, path):
        if path not in self.includes:
            try:
                with open(path, errors='replace') as f:
                    text = f.read()
            except OSError:
                text = ''
            self.includes[path] = INCLUDE_RE.findall(text)
        return self.includes[path]

    def resolve(self, kind, name, including, quote_dirs, angle_dirs):
        dirs = ([os.path.dirname(including)] + list(quote_dirs)) if kind == '"' else angle_dirs
        for d in dirs:
            candidate = os.path.normpath(os.path.join(d, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    def follow(self, source, quote_dirs, angle_dirs):
        key_paths = (tuple(quote_dirs), tuple(angle_dirs))
        stack = [source]
        while stack:
            path = stack.pop()
            if (path, key_paths) in self.seen:
                continue
            self.seen.add((path, key_paths))
            rel = self.inside(path)
            if rel is None:
                continue
            for kind, name in self.read_includes(path):
                target = self.resolve(kind, name, path, quote_dirs, angle_dirs)
                if target is None:
                    continue
                target_rel = self.inside(target)
                if target_rel is None:
                    continue
                self.files.setdefault(rel, set()).add(target_rel)
                a, b = folder_of(rel), folder_of(target_rel)
                if a != b:
                    self.edges.setdefault((a, b), set()).add((rel, target_rel))
                stack.append(target)


def strongly_connected(nodes, succ):
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        # Iterative Tarjan: the tree is deep enough to pass Python's recursion limit.
        work = [(v, iter(succ.get(v, ())))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(succ.get(w, ()))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    group.append(w)
                    if w == node:
                        break
                groups.append(sorted(group))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return groups


def load_known(path):
    known = []
    if os.path.isfile(path):
        with open(path) as f:
            for line in f:
                line = line.split('#', 1)[0].strip()
                if line:
                    known.append(frozenset(line.split()))
    return known


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    build = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(root, 'build')
    commands = load_commands(build)
    if not commands:
        print(f'include-cycles: no compile commands in {build}; build first', file=sys.stderr)
        return 2
    graph = Graph(root)
    for entry in commands:
        directory = entry.get('directory', build)
        source = os.path.normpath(os.path.join(directory, entry['file']))
        if not source.endswith(SOURCE_EXTS) or graph.inside(source) is None:
            continue
        quote_dirs, angle_dirs = include_paths(split_command(entry), directory)
        graph.follow(source, quote_dirs, angle_dirs)

    succ, nodes = {}, set()
    for a, b in graph.edges:
        succ.setdefault(a, set()).add(b)
        nodes.update((a, b))
    cycles = [g for g in strongly_connected(nodes, succ) if len(g) > 1]

    known = load_known(os.path.join(root, 'tools', 'include-cycles.known'))
    failed = False
    for group in cycles:
        members = set(group)
        tolerated = frozenset(group) in known
        label = 'known cycle (being taken apart)' if tolerated else 'include cycle'
        print(f'include-cycles: {label} between {len(group)} folders: {" ".join(group)}')
        for (a, b), files in sorted(graph.edges.items()):
            if not tolerated and a in members and b in members:
                for f, t in sorted(files):
                    print(f'    {f} -> {t}')
        failed |= not tolerated
    current = {frozenset(g) for g in cycles}
    # Headers that include each other, inside one folder or across.
    file_nodes = set(graph.files)
    for targets in graph.files.values():
        file_nodes.update(targets)
    for group in strongly_connected(file_nodes, graph.files):
        if len(group) > 1:
            tolerated = frozenset(group) in known
            label = 'known header cycle (being taken apart)' if tolerated else 'headers include each other'
            print(f'include-cycles: {label}: {" ".join(group)}')
            current.add(frozenset(group))
            failed |= not tolerated
    for k in known:
        if k not in current:
            print('include-cycles: tools/include-cycles.known lists a cycle that is gone '
                  f'or has changed; update the list: {" ".join(sorted(k))}')
            failed = True
    if not cycles:
        print(f'include-cycles: no folder-level include cycles ({len(nodes)} folders)')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
