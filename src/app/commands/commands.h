#pragma once

// The commands of the main window, one function each in a file of its own
// (named after the function), each taking the CommandContext and, where it
// needs one, the window or report object it drives. The window's menu and
// toolbar slots only forward here. Every command reports its own errors
// (Dialogs::guarded) and throws nothing.

#include "commandcontext.h"

class LabelPrinter;
class Report;
class ReportFeed;
class TFormAset;
class TFormCetBar;

// "Tambah Aset": the entry dialog in mode new.
void TambahAset(const CommandContext &ctx, TFormAset &FormAset);
// "Perbarui Data Aset": the entry dialog in mode edit on the current row's
// asset, read from the database; nothing on an empty grid.
void PerbaruiDataAset(const CommandContext &ctx, TFormAset &FormAset);
// "Hapus Aset": asks, marks the current row's asset deleted and reloads on
// the row above it. An asset with fiscal settings is first asked about: a
// disposal opens the disposal form, otherwise it is deleted as entered by
// mistake and leaves every fiscal list.
void HapusAset(const CommandContext &ctx);
// "Pulihkan Aset": asks, marks the current deleted asset active again; a
// disposed asset is asked about once more and its disposal cancelled.
void PulihkanAset(const CommandContext &ctx);
// "Pelepasan Aset...": records the current asset's disposal (FormPelepasan).
void PelepasanAset(const CommandContext &ctx);
// "Riwayat Aset...": the current asset's change history.
void RiwayatAset(const CommandContext &ctx);
// "Data Fiskal Aset...": the fiscal settings of the current asset.
void DataFiskalAset(const CommandContext &ctx);
// "Identitas Organisasi...": edits and keeps the organisation details.
void IdentitasOrganisasi(const CommandContext &ctx);

// "Ekspor Data...": the listed rows to a CSV or XLSX file.
void EksporDataAset(const CommandContext &ctx);
// "Impor Data...": reads and checks a CSV file, writes it after the user's
// go-ahead and reloads on its first row.
void ImporDataAset(const CommandContext &ctx);
// "Cadangkan Data...": a copy of the database file.
void CadangkanData(const CommandContext &ctx);
// "Pulihkan dari Cadangan...": replaces the data with a backup's, after a
// safety copy, and reloads.
void PulihkanCadangan(const CommandContext &ctx);

// "Cetak dalam Daftar" (frReport1, rptaset.lrf) and "Cetak Depresiasi Aset"
// (frReport2, rptdep.lrf), fed from the grid through feed.
void CetakDaftarAset(const CommandContext &ctx, ReportFeed &feed, Report &report);
void CetakDepresiasiAset(const CommandContext &ctx, ReportFeed &feed, Report &report);
// "Cetak Penyusutan Fiskal..." and "Ekspor Penyusutan Fiskal...": the yearly
// fiscal list of a tax year the user gives, previewed or written to a file.
void CetakPenyusutanFiskal(const CommandContext &ctx);
void EksporPenyusutanFiskal(const CommandContext &ctx);

// "Cetak Barcode Aset Terpilih" and "Cetak Barcode Aset Terpilih sampai..":
// fill the label dialog for the current row, or a run of rows from it, and
// open it.
void CetakBarcode(const CommandContext &ctx, TFormCetBar &FormCetBar);
void CetakBarcodeSampai(const CommandContext &ctx, TFormCetBar &FormCetBar);
// "Cetak Label ke Kertas...": labels of a run of rows on A4 sheets, previewed.
void CetakLabelKertas(const CommandContext &ctx);
// "Pilih Printer Label...": the label printer and its paper width, kept.
void PilihPrinterLabel(const CommandContext &ctx, LabelPrinter &printer);

// Rooms and the stock-take.
// "Data Ruang...": the rooms, and their labels on the label printer or A4.
void DataRuang(const CommandContext &ctx, LabelPrinter &printer);
// "Lokasi dan Kondisi Aset...": room, condition and card details of the
// current asset; reloads on it after a save.
void LokasiAset(const CommandContext &ctx);
// "Stok Opname...": the stock-take window; reloads the list afterwards.
void StokOpname(const CommandContext &ctx);
// "Cetak Kartu Inventaris Ruangan...": asks the room's code, then the card
// (rptkir.lrf) in the preview.
void CetakKartuInventarisRuangan(const CommandContext &ctx);
// Registers: "Buka Register..." (a folder's dataast.sdb), "Buka Register di
// Server...", "Siapkan Register di Server" (as the database's owner) and
// "Pindahkan Register ke Server" (the open file into an empty server
// register). Each puts the register it opened in place of the open one and
// returns true, or leaves the open one as it was.
bool BukaRegister(const CommandContext &ctx);
bool BukaRegisterServer(const CommandContext &ctx);
bool SiapkanRegisterServer(const CommandContext &ctx);
bool PindahkanRegisterServer(const CommandContext &ctx);
