// The rules of the channel import (the dialog frmImport is their face): a source is an own data
// file of the current layout holding a record in memory of the same length as the open record;
// one of its channels is copied, with its configuration, into a channel slot of the open record.
// Nothing here shows a window; every check returns the text the dialog shows.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "files/HeaderStage.h"
#include "model/AppContext.h"

namespace files {

class ChannelImport {
public:
    // A refusal: its text and icon (platform message-box icon flag).
    struct Refusal {
        QString text;
        int icon = 0;
    };

    ChannelImport();
    ~ChannelImport();

    // The open record cannot take an import (a continuous record is a block of its file, which an
    // import cannot change): the refusal, or nothing.
    static std::optional<Refusal> CheckDestination(const modMain::GlobalState& g);

    // Reads the source's header: the kind by the path's ending, the signature, the layout (the
    // program's own only), a record in memory with channels and all its samples in the file.
    // On a refusal the previous source is dropped.
    std::optional<Refusal> ReadSource(const QString& path);
    // The lines of the differences between the source and the open record ("label: source/open"),
    // empty when they agree on everything compared.
    QStringList Differences(const modMain::GlobalState& g) const;
    // The question asked about those differences.
    static QString DifferencesQuestion(const QStringList& lines);
    // The source fits the open record (same frame count): accepted; else the refusal, and the
    // source is dropped.
    std::optional<Refusal> Accept(const modMain::GlobalState& g);
    // Drops the source (a refusal of the dialog, a cancelled question).
    void Clear();

    bool HasSource() const { return accepted_; }
    const QString& SourcePath() const { return path_; }

    // The entries of the source list: the switched-on channels of the accepted source, with their
    // channel numbers.
    QStringList SourceEntries(const modMain::GlobalState& g) const;
    std::vector<int32_t> SourceChannels() const;
    // The entries of the destination list: every channel slot of the open record (16 with
    // differential inputs), entry c - 1 for channel c.
    static QStringList DestinationEntries(const modMain::GlobalState& g);

    // Whether the import into channel d asks first (the channel is switched on).
    static bool AsksBeforeImport(const modMain::GlobalState& g, int32_t d);
    static QString ImportQuestion(int32_t d);

    // Copies source channel s into channel d of the open record: its configuration, then its
    // samples (read from the source first; a read failure is refused and changes nothing). The
    // data in memory count as unsaved, the working copy is refreshed and the views are told.
    std::optional<Refusal> Import(modMain::AppContext& c, int32_t s, int32_t d);

private:
    QString path_;
    std::unique_ptr<HeaderStage> header_;
    QString station_;  // the source's station as its 50 stored characters
    bool accepted_ = false;
};

}  // namespace files
