// The commands around the sample edits: the Signal menu's edits, the value copy, the Setup
// menu's smoothing, noise reduction and re-account, and the main toolbar's "S", "V", "A". Each
// asks what it must ask, edits through SignalEdits, marks the data unsaved and refreshes.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "mainwin/SignalEdits.h"

namespace modMain {
struct AppContext;
}

namespace mainwin {

class Registry;

class SignalEditCommands {
public:
    explicit SignalEditCommands(modMain::AppContext& ctx);

    void Delete();      // "Вырезать"
    void Smoothly();    // "Сгладить"
    void Zero();        // "Обнулить"
    void Memory();      // "Запомнить"
    void Paste();       // "Вставить"
    void Shift();       // "Сдвинуть"
    void MaxView();     // "Масштабировать"
    void Parameters();  // "Построение параметров"
    void CopyData();    // "Копировать значения"
    void Medium();      // "Сглаживание"
    void NoiseDown();   // "Шумоподавление"
    void ReAccount();   // "Вырезка эффективного сигнала"
    // frmMain.AccountSignalSVA: "S", "V" or "A".
    void AccountSignalSVA(const QString& key);

    // The remembered run ("Запомнить"); empty before the first.
    const std::vector<int16_t>& memory() const { return memory_; }

    // The transform the conversion uses; the library's FFT unless a test sets another.
    FftFunction fft;

private:
    // Before samples are rewritten: while measuring, a spectrum may still be being computed from
    // the store on the other thread, and the store is written only once it has ended.
    void toWrite();
    // After samples were rewritten: the record counts as unsaved, the running results of a
    // measurement start again from every frame and the views learn of it.
    void written();
    // "Сглаживание" and "Шумоподавление": the question, the filter of the active channel, the
    // recompute with the given mode and the closing note.
    void filterChannel(const QString& title, const QString& what,
                       void (*filter)(modMain::GlobalState&, int32_t), int32_t refreshMode);

    modMain::AppContext& ctx_;
    std::vector<int16_t> memory_;
};

// Registers the commands under their menu items and toolbar buttons ("tbrMainS", ...).
void RegisterSignalEdits(Registry& registry, modMain::AppContext& ctx);

}  // namespace mainwin
