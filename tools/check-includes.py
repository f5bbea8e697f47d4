#!/usr/bin/env python3
"""Checks that the includes of src/ run one way.

  tools/check-includes.py [SRC]      (SRC defaults to the src/ folder beside tools/)

Fails (exit status 1, each finding on a line of its own) on:
  - an include from src/core of a Qt header (<Q...>, <qt...>) or of anything in app/ or cli/;
  - an include from src/cli or src/archive of a Qt header, or from src/cli of anything in app/;
  - an include of SQLite's header <sqlite3.h> anywhere but in src/archive;
  - any other arrow between the folders than app -> core, cli -> core, archive -> core,
    app -> archive and cli -> archive;
  - an arrow inside src/core from a lower layer to a higher one (LAYERS below), and a core file
    that no layer names;
  - an include loop: files that include each other, directly or round a longer loop.
Only #include lines are read; includes in "..." are taken relative to src/ (as the build does).
Prints a one-line summary and exits 0 when all is clean.
"""

import os
import re
import sys

# Which folder may include which: archive builds on core alone, app and cli on core and archive.
ALLOWED_FOLDERS = {"core": {"core"}, "archive": {"archive", "core"},
                   "app": {"app", "core", "archive"}, "cli": {"cli", "core", "archive"}}
QT_FOLDERS_FORBIDDEN = {"core", "cli", "archive"}
# SQLite sits behind the archive library's own wrapper.
SQLITE_FOLDERS = {"archive"}

# The layers of src/core, bottom first, by file name without extension (x.h and x.cpp are one
# module). A file may include its own layer and those below it, never one above.
LAYERS = [
    ("channels and values", ["channels", "file_problem", "printable_name", "standard_descriptors",
                             "version"]),
    ("frame decoding and line scanning", ["frame_decoder", "frame_lines", "log_text_decoder",
                                          "log_file", "log_follow", "parallel_decode"]),
    ("the frame table", ["frame_table"]),
    ("texts", ["value_text", "bus_time_text", "status_states", "value_box_text", "channel_names",
               "decimal_separator", "bus_time_axis",
               "frame_target"]),
    ("outputs", ["tlm_report", "tlm_report_writer", "csv_table", "chart_export", "file_paths",
                 "screenshot_names", "settings_file", "hidden_names", "output_file",
                 "channel_limits",
                 "limits_check", "channel_statistics", "series_points", "chart_series",
                 "chart_points", "axis_ticks"]),
    ("loading a log into the table with its report", ["log_load"]),
]
LAYER_OF = {module: index for index, (_, modules) in enumerate(LAYERS) for module in modules}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_ENDINGS = (".h", ".cpp", ".h.in")


def module_of(path):
    """The file's name without its endings: "core/frame_table.cpp" -> "frame_table"."""
    name = os.path.basename(path)
    return name.split(".", 1)[0]


def read_includes(src):
    """{file relative to src: [(line number, "<" or '"', included name)]} for every source."""
    includes = {}
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, src).replace(os.sep, "/")
            found = []
            with open(path, encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if match:
                        found.append((number, match.group(1), match.group(2)))
            includes[relative] = found
    return includes


def resolve(name, files):
    """The source file that "name" means, or None; a generated header is made from its .in."""
    if name in files:
        return name
    if name + ".in" in files:
        return name + ".in"
    return None


def find_loops(graph):
    """Every include loop, each as a list of files, found as the strongly connected components of
    more than one file (or a file that includes itself)."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    loops = []
    counter = [0]

    def visit(node):
        # Iterative Tarjan: a long include chain must not exhaust Python's recursion.
        work = [(node, iter(sorted(graph[node])))]
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        while work:
            current, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph[child]))))
                elif child in on_stack:
                    low[current] = min(low[current], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[current])
            if low[current] == index[current]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == current:
                        break
                if len(component) > 1 or current in graph[current]:
                    loops.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return loops


def check(src):
    includes = read_includes(src)
    files = set(includes)
    findings = []
    graph = {name: set() for name in files}
    arrows = 0

    for source, found in sorted(includes.items()):
        folder = source.split("/", 1)[0]
        module = module_of(source)
        if folder == "core" and module not in LAYER_OF:
            findings.append(f"src/{source}: not in any core layer; add it to LAYERS in "
                            f"tools/check-includes.py")
        for number, bracket, name in found:
            where = f"src/{source}:{number}"
            if bracket == "<":
                if folder in QT_FOLDERS_FORBIDDEN and (name.startswith("Q") or
                                                       name.startswith("qt")):
                    findings.append(f"{where}: includes the Qt header <{name}>; src/{folder} "
                                    f"is standard C++ only")
                if name == "sqlite3.h" and folder not in SQLITE_FOLDERS:
                    findings.append(f"{where}: includes <sqlite3.h>; only src/archive talks "
                                    f"to SQLite")
                continue
            target_folder = name.split("/", 1)[0] if "/" in name else folder
            if folder in ALLOWED_FOLDERS and target_folder in ALLOWED_FOLDERS and \
                    target_folder not in ALLOWED_FOLDERS[folder]:
                findings.append(f'{where}: includes "{name}"; src/{folder} may include only '
                                f'{" and ".join(sorted(ALLOWED_FOLDERS[folder]))}')
            target = resolve(name, files)
            if target is None:
                continue
            arrows += 1
            graph[source].add(target)
            if folder == "core" and target_folder == "core":
                own, other = LAYER_OF.get(module), LAYER_OF.get(module_of(target))
                if own is not None and other is not None and other > own:
                    findings.append(f'{where}: includes "{name}", a layer above it '
                                    f'("{LAYERS[own][0]}" includes "{LAYERS[other][0]}")')

    for loop in find_loops(graph):
        findings.append("include loop among " + ", ".join(f"src/{name}" for name in loop) +
                        " (they include each other, directly or round a loop)")
    return findings, len(files), arrows


def main(argv):
    src = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    findings, file_count, arrow_count = check(os.path.normpath(src))
    for finding in findings:
        print(finding)
    if findings:
        print(f"check-includes: {len(findings)} problem(s) in {file_count} files", file=sys.stderr)
        return 1
    print(f"check-includes: {file_count} files, {arrow_count} includes between them: no loop, "
          f"no arrow from core, archive or cli upward, core layers in order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
