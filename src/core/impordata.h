#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

class TdmAset;

// Assets read from a CSV file, each row with its reading and its problems,
// and written to table aset in one transaction.
//
// The separator (";", "," or tab) is found from the header line; columns are
// found by the export's header names with case and spaces ignored ("Status"
// may be missing: active). Dates read as dd/MM/yyyy, d/M/yyyy or yyyy-MM-dd,
// prices as whole numbers with or without "." groups and an optional ",00".
class ImporData
{
public:
    enum Field {
        NoAset,
        User,
        TglBeli,
        NamaBarang,
        Harga,
        NoSerial,
        Keterangan,
        Status,
        FieldCount
    };

    // Problems of a row; those in kWarnings are warnings, the rest errors.
    enum Masalah : unsigned {
        NoAsetKosong = 1u << 0,
        UserKosong = 1u << 1,
        TglKosong = 1u << 2,
        NamaKosong = 1u << 3,
        SerialKosong = 1u << 4,
        TglSalah = 1u << 5,
        HargaSalah = 1u << 6,
        StatusSalah = 1u << 7,
        NoAsetAda = 1u << 8,
        NoAsetGanda = 1u << 9,
        NamaBintang = 1u << 10,
        KarakterKendali = 1u << 11,
        BukanUtf8 = 1u << 12,
        SerialAda = 1u << 13,
        SerialGanda = 1u << 14,
        // Differs from an asset number of the table or of an earlier row only
        // in case, surrounding spaces or a no-break space.
        NoAsetMirip = 1u << 15,
        NoAsetMiripGanda = 1u << 16,
        HargaNegatif = 1u << 17,
        TglLuarRentang = 1u << 18, // before 1900 or after 9999, as the entry dialog refuses
    };
    static constexpr unsigned kWarnings = SerialAda | SerialGanda | NoAsetMirip | NoAsetMiripGanda;

    // Reads and checks the rows of a file. Throws korvat::Error with a
    // text for the user when the file cannot be read, is no CSV, is UTF-16 or
    // UTF-32, lacks a column or has one twice.
    void read(const QString &path);
    // Checks asset and serial numbers against the table and inside the file
    // (again on every call).
    void check(TdmAset &dm);

    int size() const { return int(m_rows.size()); }
    // Record number in the file, the header being 1.
    int baris(int row) const { return m_rows[size_t(row)].baris; }
    // The field as read (date and price as typed).
    QString text(int row, Field field) const;
    std::string_view utf8(int row, Field field) const;
    QDate tglbeli(int row) const { return m_rows[size_t(row)].tglbeli; }
    double harga(int row) const { return m_rows[size_t(row)].harga; }
    bool aktif(int row) const { return m_rows[size_t(row)].aktif; }
    unsigned masalah(int row) const { return m_rows[size_t(row)].masalah; }
    bool hasError(int row) const { return (masalah(row) & ~kWarnings) != 0; }
    // The row's problems as the user reads them, "; " between them.
    QString masalahText(int row) const;
    int errorRows() const;
    int warningRows() const;

    // Writes every row in one transaction with the register's next keys
    // (Engine::takeKeys) in file order, with one history entry for them all. Throws, writing nothing,
    // when a row has an error, when an asset number now exists in the table
    // (a second run of the same import), or on any database error. Returns
    // the first key.
    qint64 write(TdmAset &dm, const QString &source);
    bool written() const { return m_written; }

    // A small CSV file the import reads without a problem: the header and
    // two example rows, in UTF-8 with ";" separators.
    static QByteArray contohCsv();
    // What the import expects, for the window that shows a file's rows.
    static QString petunjuk();

    // Readers of one value as an import takes it; false when unreadable.
    static bool parseTanggal(std::string_view text, QDate *date);
    static bool parseHarga(std::string_view text, double *value);

private:
    friend struct CsvSink;
    struct Row
    {
        quint32 start[FieldCount + 1];
        QDate tglbeli;
        double harga = 0;
        int baris = 0;
        unsigned masalah = 0;
        bool aktif = true;
    };
    void addRow(const std::vector<std::string> &fields, const int map[FieldCount], int baris);

    std::vector<Row> m_rows;
    std::string m_arena;
    bool m_written = false;
};
