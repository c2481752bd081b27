// Comparing recognised text with the text that was drawn, for the offline engine's tests
// and benchmark.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

// Levenshtein distance between a and b, in characters.
inline int EditDistance(const std::wstring& a, const std::wstring& b) {
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = int(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

inline std::wstring WithoutSpaces(std::wstring text) {
    text.erase(std::remove(text.begin(), text.end(), L' '), text.end());
    return text;
}

// Characters of drawn (spaces not counted) that the recognised text got right: the length
// less the edit distance, never below 0.
inline int CharactersRight(const std::wstring& drawn, const std::wstring& recognised) {
    const std::wstring a = WithoutSpaces(drawn), b = WithoutSpaces(recognised);
    return std::max(0, int(a.size()) - EditDistance(a, b));
}
