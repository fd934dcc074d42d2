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
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

status=0
for dir in "$src"/*/; do
    folder=$(basename "$dir")
    if [ -z "${rank[$folder]+set}" ]; then
        echo "src/$folder: a folder that the layer table does not list"
        status=1
        continue
    fi
    while IFS=: read -r file line text; do
        target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"/]+)\/.*/\1/' <<<"$text")
        [ -n "${rank[$target]+set}" ] || continue
        if [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
            echo "src/${file#"$src"/}:$line: $folder may not include $target/ (it lies above $folder): $text"
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$dir")
done
[ $status -eq 0 ] && echo "Every include of $src keeps to the layers: ${layers[*]}"
exit $status
