#!/usr/bin/env python3
"""Checks that the project's documents point at what exists.

  check.py links SOURCE_DIR   every link in README.md, docs/*.md, DEVELOPERS.md and
                              tests/README.md leads to a file (and heading) that exists
  check.py map SOURCE_DIR     every path DEVELOPERS.md names exists, and every function its
                              "Where things are" list names is in the file named beside it

Each problem is printed as FILE:LINE: what is wrong; the status is 1 when there is any.
"""

import glob
import os
import re
import sys

LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
CODE = re.compile(r"`([^`]+)`")
# What reads as a file name: a name with one of the project's endings.
FILE_NAME = re.compile(
    r"^[\w.+-]*\w\.(cpp|h|sh|py|md|txt|cmake|supp|json|in|png|bmp|ico|rc|manifest|xml|desktop|1)$")
IDENTIFIER = re.compile(r"^[A-Za-z_]\w*(::[A-Za-z_]\w*)*$")


def heading_anchors(path):
    """The anchors a Markdown renderer gives the headings of a file."""
    anchors = set()
    in_code = False
    for line in open(path, encoding="utf-8"):
        if line.startswith("```"):
            in_code = not in_code
        elif not in_code and line.startswith("#"):
            text = line.lstrip("#").strip().lower()
            text = re.sub(r"[^\w\- ]", "", text)
            anchors.add(text.replace(" ", "-"))
    return anchors


def lines_outside_code(path):
    in_code = False
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        if line.startswith("```"):
            in_code = not in_code
            continue
        yield number, line, in_code


def check_links(root):
    problems = []
    documents = ["README.md", "DEVELOPERS.md", "tests/README.md"]
    documents += sorted(os.path.relpath(p, root) for p in glob.glob(os.path.join(root, "docs", "*.md")))
    for document in documents:
        path = os.path.join(root, document)
        if not os.path.exists(path):
            problems.append(f"{document}: missing")
            continue
        for number, line, in_code in lines_outside_code(path):
            if in_code:
                continue
            for target in LINK.findall(line):
                if re.match(r"^[a-z]+:", target):
                    continue  # a web address
                file_part, _, anchor = target.partition("#")
                linked = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
                if not os.path.exists(linked):
                    problems.append(f"{document}:{number}: link to {target}: no such file")
                elif anchor and linked.endswith(".md") and anchor not in heading_anchors(linked):
                    problems.append(f"{document}:{number}: link to {target}: no such heading")
    return problems


def source_files(root):
    names = {}
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [s for s in subfolders if s not in (".git", "build", "dist")]
        for name in files:
            names.setdefault(name, []).append(os.path.join(folder, name))
    return names


def exists(root, named):
    return bool(glob.glob(os.path.join(root, named))) if any(c in named for c in "*?[") else \
        os.path.exists(os.path.join(root, named))


def layout_paths(lines):
    """The paths the layout block names: its folders, nested by indentation, and the file names
    each folder's lines give (a bare name belongs to the folder whose lines it is on)."""
    paths = []
    folders = {}  # indentation -> folder
    current = ""
    for number, line in lines:
        entry = re.match(r"^( *)(\S+/|\S+\.\w+)\s", line + " ")
        if entry and len(entry.group(1)) in (0, 2) and not line[:len(entry.group(1))].strip():
            indent = len(entry.group(1))
            name = entry.group(2)
            parent = folders.get(indent - 2, "") if indent else ""
            current = parent + name if name.endswith("/") else parent
            if name.endswith("/"):
                folders[indent] = current
            paths.append((number, parent + name))
            text = line[len(entry.group(0)):]
        else:
            text = line
        for word in re.findall(r"[\w./*-]+", text):
            word = word.rstrip(".")
            if "/" in word:
                paths.append((number, word))
            elif FILE_NAME.match(word):
                paths.append((number, current + word))
    return paths


def check_map(root):
    document = "DEVELOPERS.md"
    path = os.path.join(root, document)
    everywhere = source_files(root)
    problems = []
    layout = []
    in_layout = False
    in_where = False
    for number, line, in_code in lines_outside_code(path):
        if in_code:
            if not in_layout and not layout:
                in_layout = True
            if in_layout:
                layout.append((number, line.rstrip("\n")))
            continue
        in_layout = False
        if line.startswith("Where things are"):
            in_where = True
        elif line.startswith("#"):
            in_where = False
        named_files = []
        for token in CODE.findall(line):
            token = token.strip()
            if token.startswith("build/"):
                continue  # what a build makes
            if "/" in token and not token.startswith(("-", "$")) and " " not in token:
                if exists(root, token):
                    named_files.append(token)
                else:
                    problems.append(f"{document}:{number}: `{token}`: no such path")
            elif FILE_NAME.match(token) or token in (".clang-format", ".clang-tidy"):
                if token.startswith(".") and exists(root, token):
                    continue
                if token not in everywhere:
                    problems.append(f"{document}:{number}: `{token}`: no file of that name")
                else:
                    named_files += everywhere[token]
        if in_where and line.startswith("- "):
            files = [f for named in named_files for f in glob.glob(os.path.join(root, named))]
            text = "".join(open(f, encoding="utf-8", errors="replace").read() for f in files)
            for token in CODE.findall(line):
                if IDENTIFIER.match(token) and not FILE_NAME.match(token):
                    name = token.split("::")[-1]
                    if not re.search(rf"\b{re.escape(name)}\b", text):
                        problems.append(f"{document}:{number}: `{token}` is in none of "
                                        f"{', '.join(os.path.relpath(f, root) for f in files) or 'the files named'}")
    for number, named in layout_paths(layout):
        if not exists(root, named):
            problems.append(f"{document}:{number}: layout names {named}: no such path")
    return problems


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("links", "map"):
        print(__doc__, file=sys.stderr)
        return 2
    root = sys.argv[2]
    problems = check_links(root) if sys.argv[1] == "links" else check_map(root)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print("links: every one leads somewhere" if sys.argv[1] == "links"
          else "DEVELOPERS.md: every path and function it names exists")
    return 0


if __name__ == "__main__":
    sys.exit(main())
