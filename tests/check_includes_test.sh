#!/usr/bin/env bash
# Runs the include-direction check on small temporary trees: a tree that keeps the rules passes,
# and each deliberate wrong include fails it and is named in its output.
set -uo pipefail
check="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

tree() { # tree <name>: a small tree that keeps every rule
  local t="$tmp/$1"
  mkdir -p "$t"/core/base "$t"/core/ui "$t"/shell/ui "$t"/entries/ui "$t"/timing/ui "$t"/app \
    "$t"/output/expr "$t"/output/lists/ui "$t"/output/pages/ui "$t"/output/design/ui
  echo '#include <QString>' > "$t/core/base/Variant.h"
  printf '#include "core/base/Variant.h"\n#include <QWidget>\n' > "$t/core/ui/MyForm.h"
  printf '#include "core/base/Variant.h"\n' > "$t/shell/Views.h"
  printf '#include "shell/Views.h"\n#include "core/ui/MyForm.h"\n#include <QDialog>\n' > "$t/shell/ui/MainForm.h"
  printf '#include "shell/Views.h"\n' > "$t/entries/Clubs.h"
  printf '#include "entries/Clubs.h"\n#include "shell/ui/MainForm.h"\n' > "$t/entries/ui/ClubsForm.h"
  printf '#include "entries/Clubs.h"\n#include <QSerialPort>\n' > "$t/timing/Reader.h"
  # output is split by concern, each with its own ui/, in one order: expr and pages at the bottom,
  # lists (among others) on them, design on top.
  printf '#include "core/base/Variant.h"\n' > "$t/output/expr/prExpr.h"
  printf '#include "output/expr/prExpr.h"\n#include "output/expr/Nodes.h"\n' > "$t/output/expr/Check.h"
  printf '#include "timing/Reader.h"\n#include "core/base/Variant.h"\n' > "$t/output/pages/Page.h"
  printf '#include "output/pages/Page.h"\n' > "$t/output/lists/Lists.h"
  printf '#include "output/lists/Lists.h"\n#include "output/expr/Check.h"\n' > "$t/output/lists/Rows.h"
  printf '#include "output/pages/Page.h"\n#include "shell/ui/MainForm.h"\n#include <QWidget>\n' \
    > "$t/output/pages/ui/Preview.h"
  printf '#include "output/lists/Lists.h"\n#include "output/pages/ui/Preview.h"\n#include <QDialog>\n' \
    > "$t/output/lists/ui/ListsForm.h"
  printf '#include "output/lists/Rows.h"\n#include "output/pages/Page.h"\n' > "$t/output/design/Editor.h"
  printf '#include "output/design/Editor.h"\n#include "output/lists/ui/ListsForm.h"\n' \
    > "$t/output/design/ui/Designer.h"
  printf '#include "entries/ui/ClubsForm.h"\n#include "timing/ui/Form.h"\n' > "$t/app/main.cpp"
  echo "$t"
}

expect() { # expect <pass|fail> <what> <tree> [text the output must name]
  local want="$1" what="$2" t="$3" needle="${4:-}" out rc
  out=$("$check" "$t" 2>&1); rc=$?
  if [ "$want" = pass ] && [ $rc -ne 0 ]; then
    echo "FAIL: $what: the check failed a good tree:"; echo "$out"; failures=$((failures + 1))
  elif [ "$want" = fail ] && [ $rc -eq 0 ]; then
    echo "FAIL: $what: the check passed"; failures=$((failures + 1))
  elif [ -n "$needle" ] && ! grep -qF -- "$needle" <<<"$out"; then
    echo "FAIL: $what: the output does not name $needle:"; echo "$out"; failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}

expect pass "a tree that keeps the rules" "$(tree good)"

t=$(tree logic_ui); echo '#include "core/ui/MyForm.h"' >> "$t/core/base/Variant.h"
expect fail "logic including a ui/ header" "$t" "core/base/Variant.h:2"

t=$(tree logic_widgets); echo '#include <QMessageBox>' >> "$t/timing/Reader.h"
expect fail "logic including a Qt Widgets header" "$t" "timing/Reader.h:3"

t=$(tree logic_widgets_module); echo '#include <QtWidgets/QTableView>' >> "$t/shell/Views.h"
expect fail "logic including a Qt Widgets header by module path" "$t" "shell/Views.h:2"

t=$(tree upward); echo '#include "shell/Views.h"' >> "$t/core/base/Variant.h"
expect fail "core including shell" "$t" "core/base/Variant.h:2"

t=$(tree other_ui); echo '#include "entries/ui/ClubsForm.h"' > "$t/timing/ui/Form.h"
expect fail "one subsystem's ui/ including another's" "$t" "timing/ui/Form.h:1"

t=$(tree lateral); echo '#include "timing/Reader.h"' >> "$t/entries/Clubs.h"
expect fail "a subsystem using the logic of one later in the data flow" "$t" "entries/Clubs.h:2"

t=$(tree app_from_logic); echo '#include "app/main.h"' >> "$t/output/lists/Lists.h"
expect fail "logic including app" "$t" "output/lists/Lists.h:2"

t=$(tree concern_logic_ui); echo '#include "output/pages/ui/Preview.h"' >> "$t/output/lists/Lists.h"
expect fail "a concern's logic including a ui/ header of its subsystem" "$t" "output/lists/Lists.h:2"

t=$(tree concern_own_ui); echo '#include "output/lists/ui/ListsForm.h"' >> "$t/output/lists/Lists.h"
expect fail "a concern's logic including its own ui/" "$t" "output/lists/Lists.h:2"

t=$(tree concern_widgets); echo '#include <QPrinter>' >> "$t/output/pages/Page.h"
expect fail "a concern's logic including a Qt printing header" "$t" "output/pages/Page.h:3"

t=$(tree concern_other_ui); echo '#include "entries/ui/ClubsForm.h"' >> "$t/output/lists/ui/ListsForm.h"
expect fail "a concern's ui/ including another subsystem's ui/" "$t" "output/lists/ui/ListsForm.h:4"

t=$(tree expr_up); echo '#include "output/pages/Page.h"' >> "$t/output/expr/Check.h"
expect fail "the expression language including another output folder" "$t" "output/expr/Check.h:3"

t=$(tree expr_ui); echo '#include "output/lists/ui/ListsForm.h"' >> "$t/output/expr/prExpr.h"
expect fail "the expression language including an output ui/ header" "$t" "output/expr/prExpr.h:2"

t=$(tree output_same_level); echo '#include "output/export/ExportFile.h"' >> "$t/output/lists/Lists.h"
expect fail "an output concern including one on its own level" "$t" "output/lists/Lists.h:2"

t=$(tree output_bottom_same_level); echo '#include "output/expr/prExpr.h"' >> "$t/output/pages/Page.h"
expect fail "the page kit including the expression language beside it" "$t" "output/pages/Page.h:3"

t=$(tree output_up); echo '#include "output/design/Editor.h"' >> "$t/output/lists/Lists.h"
expect fail "an output concern including one above it" "$t" "output/lists/Lists.h:2"

t=$(tree output_ui_up); echo '#include "output/lists/ui/ListsForm.h"' >> "$t/output/pages/ui/Preview.h"
expect fail "an output concern's ui/ including the ui/ of one above it" "$t" "output/pages/ui/Preview.h:4"

t=$(tree output_unordered); mkdir -p "$t/output/misc"
echo '#include "output/pages/Page.h"' > "$t/output/misc/Misc.h"
expect fail "an output folder outside the order" "$t" "output/misc/Misc.h:1"

t=$(tree bare); echo '#include "Variant.h"' >> "$t/shell/Views.h"
expect fail "an include without its folder" "$t" "shell/Views.h:2"

exit $((failures > 0))
