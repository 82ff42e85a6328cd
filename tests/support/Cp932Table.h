#pragma once

// Every answer of the CP932 codec that one character or two bytes can ask for, so that
// the Windows codec can be held against the one on Linux. QtCore only.

#include "datafile/format/Cp932Codec.h"

#include <QByteArray>
#include <QStringList>

// One line per code point (what it encodes to) and one per byte pair (what it decodes to).
QStringList cp932Answers(const datafile::Cp932Codec &codec);

// The same answers kept small: the characters of single bytes and of pairs, and the
// code points whose encoding is not simply the bytes that decode to them.
QByteArray compactCp932Table(const datafile::Cp932Codec &codec);

// cp932Answers() again from a compactCp932Table(); empty when the table is damaged.
QStringList expandCp932Table(const QByteArray &table);
