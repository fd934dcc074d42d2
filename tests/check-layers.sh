#!/bin/bash
# The folders of src/ are layers. Each folder may include itself and the folders listed before it
# here, never a folder listed after it: a change to a folder then rebuilds only what lies after
# it, and the engine and the data never reach up into the windows that use them.
layers=(
    platform  # the program's stand-ins for the system: files, tables, controls, dialogs
    core      # jobs, customers, settings, the main window and the page navigation
    print     # the print engine: print window, canvas, page geometry, fonts, painter registry
    editor    # the pages of the inspection report
    exchange  # imports and exports
    register  # the register of appliances and tools
    documents # the side documents: statement, invoice, distribution forms, plan, letters
    printouts # the painters of every printout and the report's print stream
    app       # the program's start and the wiring of its windows and painters
)
# Fails on every include against the order, naming the file, the line and both folders.
# Usage: check-layers.sh [src folder]

src=${1:-$(dirname "$0")/../src}

status=0
for dir in "$src"/*/; do
    folder=$(basename "$dir")
    if [[ " ${layers[*]} " != *" $folder "* ]]; then
        echo "src/$folder: a folder that the layer table does not list"
        status=1
    fi
done
# One pass over every include of a folder into another: path:line:text, checked by rank.
grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$src" | awk -v src="$src/" -v order="${layers[*]}" '
    BEGIN { n = split(order, names, " "); for (i = 1; i <= n; ++i) rank[names[i]] = i }
    {
        path = substr($0, 1, index($0, ":") - 1)
        rest = substr($0, length(path) + 2)
        line = substr(rest, 1, index(rest, ":") - 1)
        text = substr(rest, length(line) + 2)
        if (index(path, src) == 1) path = substr(path, length(src) + 1)
        folder = substr(path, 1, index(path, "/") - 1)
        target = text
        sub(/^[^"]*"/, "", target)
        target = substr(target, 1, index(target, "/") - 1)
        if ((folder in rank) && (target in rank) && rank[target] > rank[folder]) {
            printf "src/%s:%s: %s may not include %s/ (it lies above %s): %s\n", path, line, folder, target, folder, text
            bad = 1
        }
    }
    END { exit bad }' || status=1
[ $status -eq 0 ] && echo "Every include of $src keeps to the layers: ${layers[*]}"
exit $status
