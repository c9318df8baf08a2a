#!/usr/bin/env bash
# Fails when a tracked C++ file is not formatted as the committed .clang-format says, and lists
# each such file with the command that fixes it. Run by ctest (the unit label) and on its own.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null || {
    echo "check-format.sh: clang-format missing (scripts/install-deps.sh --tests installs it)" >&2
    exit 1
}
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
    # An unpacked source archive: every C++ file of the project's own folders.
    mapfile -t files < <(find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) | sort)
fi
[[ ${#files[@]} -gt 0 ]] || { echo "check-format.sh: no C++ files found" >&2; exit 1; }

# One run over every file; each place that is off is reported as FILE:LINE:COLUMN: error: ...
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1) && rc=0 || rc=$?
mapfile -t off < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' <<<"$report" | sort -u)
if [[ $rc -ne 0 && ${#off[@]} -eq 0 ]]; then
    echo "check-format.sh: clang-format failed: $report" >&2
    exit 1
fi
if [[ ${#off[@]} -gt 0 ]]; then
    echo "Not formatted with .clang-format (${#off[@]} of ${#files[@]} files):"
    printf '  %s\n' "${off[@]}"
    echo "Fix: clang-format -i ${off[*]}"
    exit 1
fi
echo "All ${#files[@]} C++ files are formatted with .clang-format."
