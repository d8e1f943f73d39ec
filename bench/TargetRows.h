// The table a bench ends with: each measured row beside its target with ok or MISS, then one verdict line
// ("Every target met." or "Some targets missed.") when any row has a target.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>

namespace Bench {

struct TargetRow {
    // The measurement's name in the bench's collected values.
    const char* key;
    const char* label;
    // 0: reported without a target; otherwise a value at or under it meets it.
    double target = 0.0;
};

struct RowFormat {
    // Printed after the value and the target: "%" or "ms".
    const char* unit;
    int labelWidth = 34;
    int decimals = 2;
};

// Rows whose key is not in `values` (filtered out of the run) are left out, or count as missed when
// `missingMisses` holds and they have a target.
inline void PrintTargetRows(std::FILE* out, const std::map<std::string, double>& values,
                            std::initializer_list<TargetRow> rows, const RowFormat& format,
                            bool missingMisses = false) {
    bool allMet = true;
    bool anyTarget = false;
    for (const TargetRow& row : rows) {
        const auto found = values.find(row.key);
        if (found == values.end()) {
            if (missingMisses && row.target > 0) allMet = false;
            continue;
        }
        std::fprintf(out, "%-*s %8.*f %s", format.labelWidth, row.label, format.decimals, found->second,
                     format.unit);
        if (row.target > 0) {
            anyTarget = true;
            const bool met = found->second <= row.target;
            allMet = allMet && met;
            std::fprintf(out, "   target <= %5.2f %s   %s", row.target, format.unit, met ? "ok" : "MISS");
        }
        std::fprintf(out, "\n");
    }
    if (anyTarget) std::fprintf(out, "%s\n", allMet ? "Every target met." : "Some targets missed.");
    std::fflush(out);
}

}  // namespace Bench
