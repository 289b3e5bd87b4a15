#pragma once

#include "core/datamodule.h"
#include "core/opname.h"
#include "core/ruang.h"
#include "report/report.h"
#include "report/reportdatasource.h"
#include "report/reportfeed.h"

#include <QList>

#include <vector>

class QWidget;

// The room inventory card (rptkir.lrf) and the record of a stock-take
// session (rptopname.lrf), each a report over a feed of its own. Headings of
// the session's lists and the card's totals are rows of the feed, so the
// engine's fixed-height pagination holds; the first page of each template
// carries memo16, memo17, memo18 (organisation) and memo1 onwards (title and
// heading lines).

// nourut, namabarang, merk, noseri, ukuran, bahan, tahun, kodebarang, jumlah,
// harga, baik, kurangbaik, rusakberat, keterangan.
const QList<ReportFeed::FieldDef> &kirFeedFields();
// nourut, kode, nama, ruang, keterangan.
const QList<ReportFeed::FieldDef> &opnameFeedFields();

// "rptkir.lrf" and "rptopname.lrf", opened relative to the working directory.
QString kirTemplateFile();
QString opnameTemplateFile();

class LaporanKIR
{
public:
    LaporanKIR();
    // Throws korvat::Error when the template is missing or lacks a named
    // text object.
    void siapkan(const OrgDetails &org, const Ruang::DataRuang &ruang,
                 const std::vector<Ruang::AsetRuang> &aset);

    ReportFeed feed;
    ReportDataSource source;
    Report report;
};

class LaporanOpname
{
public:
    LaporanOpname();
    void siapkan(const OrgDetails &org, const Opname::Sesi &sesi,
                 const std::vector<Opname::Baris> &baris);

    ReportFeed feed;
    ReportDataSource source;
    Report report;
};

// The berita acara of a session in the report preview.
void CetakBeritaAcara(QWidget *parent, TdmAset &dmAset, const OrgDetails &org, qint64 idopname);
// A session's lines to a .csv or .xlsx file the user names; reports its own
// errors.
void EksporSesiOpname(QWidget *parent, TdmAset &dmAset, qint64 idopname);
// The sessions, newest first, to print or export again; reports its own
// errors.
void DaftarSesiOpname(QWidget *parent, TdmAset &dmAset, const OrgDetails &org);
