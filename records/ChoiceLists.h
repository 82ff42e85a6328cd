#pragma once

#include <QStringList>

namespace records {

// Records store the index into these lists, never the text, so their order is part of
// the data file's meaning and must never change.
const QStringList &eraList();
const QStringList &prefectureList();

constexpr int DefaultEra = 2;         // 昭和
constexpr int DefaultPrefecture = 12; // 東京都

} // namespace records
