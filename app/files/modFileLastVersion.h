// The header readers of the data-file layouts. One reader serves every layout 0..20: it walks
// the fields in file order and takes each field the layout carries from the layout's offset
// (files/DataFileLayout.h); a field the layout lacks keeps the value the header defaults gave it.
#pragma once

#include "files/ByteIO.h"
#include "files/HeaderStage.h"

namespace modFileLastVersion {

// Reads the layout-k header held in r (the caller has checked that r holds the layout's whole
// header) into s, which holds the header defaults. Takes every value as stored; the caller
// checks ranges and counts afterwards. Sets s.HeaderSize to the layout's length.
void ReadHeaderV(int k, files::HeaderStage& s, files::ByteReader& r);

}  // namespace modFileLastVersion
