/*
 * Builds the benchmark's SQLite register: the old file is removed, recreated with the aset table's
 * schema and filled through one prepared insert inside a single transaction.
 */
#pragma once

#include "core/schema.h"

#include <QFile>
#include <QString>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <string>

// dataast.sdb in the current folder, made anew with `rows` assets of the
// kinds an office keeps; every tenth is deleted.
inline void writeRegister(int rows)
{
    QFile::remove(QStringLiteral("dataast.sdb"));
    SQLite::Database db("dataast.sdb", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(Schema::createStatement(Schema::Aset));
    SQLite::Transaction trx(db);
    SQLite::Statement st(db, "insert into aset values (?,?,?,?,?,?,?,?,?)");
    const char *users[] = {"Bagian Umum", "Keuangan", "Gudang Pusat", "Direksi", "Teknik"};
    const char *items[] = {"Kursi Kantor", "Meja Rapat", "Laptop", "Printer Laser", "Lemari Arsip"};
    // Fields cycle by i modulo small counts; for i = 10 the user is "Bagian Umum", the location
    // "Ruang 10" and the status "0", so that row is deleted.
    for (int i = 1; i <= rows; ++i) {
        st.bind(1, i);
        st.bind(2, users[i % 5]);
        st.bind(3, QStringLiteral("INV-%1").arg(i, 6, 10, QLatin1Char('0')).toStdString());
        st.bind(4, 2458484.5 + i % 2000);
        st.bind(5, std::string(items[i % 5]) + " " + std::to_string(i % 97));
        st.bind(6, 150000.0 * (1 + i % 40));
        st.bind(7, "SN" + std::to_string(1000000 + i));
        st.bind(8, i % 3 ? "Ruang " + std::to_string(i % 50) : std::string());
        st.bind(9, i % 10 ? "1" : "0");
        st.exec();
        // Reset lets the same prepared statement be bound and run again for the next row.
        st.reset();
    }
    // Without the commit, the transaction's destructor would roll every row back.
    trx.commit();
}
