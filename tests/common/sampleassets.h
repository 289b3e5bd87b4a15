#pragma once

// A register whose texts need care in any file format: quotes, ";", line
// breaks, non-ASCII letters, a negative and a zero price, a deleted asset
// and a date stored as ISO text by another tool.

#include "dbfixture.h"

inline void addSampleAssets(SQLite::Database &db)
{
    const double jan2019 = 2458484.5; // 2019-01-01
    addRow(db, 1, "Budi", "A-001", jan2019, "Laptop \"Pro\" 14", 12500000, "SN-1",
           "kantor; lantai 2", "1");
    addRow(db, 2, "Sri Rahayu", "A-002", jan2019 + 45, "Meja rapat", 0, "SN-2",
           "baris satu\nbaris dua", "1");
    addRow(db, 3, "Zoë Müller", "A-003", QString::fromUtf8("2020-02-29"), "Kursi ergonomis",
           -1500000, "SN-3", "diskon \"khusus\"; retur\r\nlihat nota", "0");
    addRow(db, 4, "Gudang", "A-004", jan2019 + 365, "Proyektor", 7300000, "SN-1", "", "1");
    addRow(db, 5, "Dewi", "B-01", jan2019 + 1000, "Printer ÄÖÜ ñ €", 2100000, "SN-5",
           "catatan: 100%", "1");
}

// dataast.sdb in the current folder, holding table aset with the samples.
inline void writeSampleRegister()
{
    auto raw = openRaw();
    createAsetTable(raw);
    addSampleAssets(raw);
}
