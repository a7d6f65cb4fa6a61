// The vibration-state limits: for a kind of structure of the unit and a vibration frequency,
// the five texts that bound the classes "Отлично" (5) .. "Недопустимо" (1). Widget-free, so the
// rules are tested on their own; frmServiceEvaluation shows them.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace services {

// The kinds of structure, as the window's option buttons number them.
enum class StructureType { Supports = 0, StatorSteel = 1, StatorWinding = 2 };

// Texts beside the classes: element k (1..5) belongs to class k; element 0 stays empty.
using EvaluationTexts = std::array<QString, 6>;

// The limit polynomials of the supporting structures (5 "Отлично" .. 2 "Неудовлетворительно"):
// evaluated in double precision (powers taken one by one, terms added from the highest power
// down), the sum rounded to single precision, then the greatest whole number not above it.
long long SupportLimit(int polynomial, float f);

// The five texts for a frequency f in Hz (the box's text read as a single); without a frequency
// (a text that is not a number) or with f not above 0 every text is empty.
EvaluationTexts EvaluationLimits(StructureType type, std::optional<float> f);

// The frequency of the box's text as a single: a number text as the numeric boxes accept it.
std::optional<float> EvaluationFrequency(const QString& text);

}  // namespace services
