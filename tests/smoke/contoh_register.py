"""Writes a register of office assets for the screenshots, a building of
2.750.000.000 among them.

    contoh_register.py <database>"""
import sqlite3
import sys

db = sqlite3.connect(sys.argv[1])
db.execute("create table aset (noidx integer primary key, useraset varchar(50), "
           "noaset varchar(50), tglbeli double precision, namaaset varchar(100), "
           "harga double precision, noserial varchar(50), keterangan varchar(200), "
           "status varchar(1))")
rows = [
    ("Tata Usaha", "GD-001", "Gedung kantor dua lantai", 2750000000, "IMB-2019-17", "Jl. Merdeka 5"),
    ("Kepala Kantor", "KD-001", "Mobil dinas Innova", 385000000, "MHF-88213", "B 1234 KX"),
    ("Tata Usaha", "EL-001", "Laptop Lenovo ThinkPad", 14500000, "PF-3K2J9", "Ruang TU"),
    ("Keuangan", "EL-002", "Printer Epson L3210", 2650000, "X8Q-77120", ""),
    ("Keuangan", "MB-001", "Meja kerja kayu jati", 3250000, "-", "Ruang keuangan"),
    ("Umum", "MB-002", "Kursi rapat", 850000, "-", "Ruang rapat"),
    ("Umum", "EL-003", "Proyektor Epson EB-X06", 6200000, "W4K-99812", "Ruang rapat"),
    ("Tata Usaha", "EL-004", "AC Daikin 1 PK", 5400000, "DK-228173", "Ruang TU"),
]
for i, (user, no, nama, harga, serial, ket) in enumerate(rows, start=1):
    # Julian day numbers, as the program writes them.
    db.execute("insert into aset values (?,?,?,?,?,?,?,?,?)",
               (i, user, no, 2458484.5 + 97 * i, nama, harga, serial, ket, "1"))
db.commit()
