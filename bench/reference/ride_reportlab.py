"""Reference writer: a RIDE-like invoice drawn with reportlab, the same rows and texts as
bench/ride_bench.cpp's invoice. Prints the mean wall-clock and CPU milliseconds of one warm
rendering.

    /usr/bin/python3 bench/reference/ride_reportlab.py LINES [MIN_SECONDS] [OUT.pdf]
"""

import datetime
import sys

from row_grid import Barcode, Col, Grid, Row, Text
from warm_timing import print_warm_timing

KEY = "1206202501179001234500110010020000001231234567815"
BOX = 0.1


def invoice(lines):
    return {
        "razon": "Comercial Andina S.A.", "comercial": "Andina", "ruc": "1790012345001",
        "numero": "001-002-000000123", "matriz": "Av. Amazonas N34-120 y Av. Naciones Unidas, Quito",
        "fecha": "12/06/2025", "sucursal": "Av. 6 de Diciembre N24-253, Quito", "obligado": "SI",
        "comprador": "Ferretería El Martillo", "identificacion": "0991234567001",
        "direccion": "Av. 9 de Octubre 100 y Malecón, Guayaquil", "total_sin": "100.00", "descuento": "0.00",
        "base15": "100.00", "iva": "15.00", "total": "115.00",
        "detalles": [("FER-%d" % (100 + i), "2.000000", "Martillo de uña 16 oz, mango de fibra de vidrio (lote %d)"
                      % (i + 1), "8.500000", "0.00", "17.00") for i in range(lines)],
    }


def header(f, auth_date):
    left = Col(6, [
        Text("NO TIENE LOGO", 16, "B", "C", top=10, color=(200, 0, 0)),
        Text(f["razon"], 8, "B", top=40), Text(f["comercial"], 8, top=45),
        Text("Dirección Matriz:", 8, "B", top=55), Text(f["matriz"], 7, top=60),
        Text("Dirección Sucursal:", 8, "B", top=68), Text(f["sucursal"], 7, top=73),
        Text("OBLIGADO A LLEVAR CONTABILIDAD: " + f["obligado"], 8, top=80),
    ])
    right = Col(6, [
        Text("R.U.C.: " + f["ruc"], 10, "B", top=3, left=2), Text("FACTURA", 12, "B", top=9, left=2),
        Text("No. " + f["numero"], 10, top=15, left=2),
        Text("NÚMERO DE AUTORIZACIÓN", 8, "B", top=22, left=2), Text(KEY, 8, top=26, left=2),
        Text("FECHA Y HORA DE AUTORIZACIÓN", 8, "B", top=32, left=2),
        Text(auth_date.strftime("%d/%m/%Y %H:%M:%S"), 8, top=36, left=2),
        Text("AMBIENTE: PRUEBAS", 8, top=42, left=2), Text("EMISIÓN: NORMAL", 8, top=48, left=2),
        Text("CLAVE DE ACCESO", 8, "B", top=60, left=2), Barcode(KEY, 67, 16, 68),
        Text(KEY, 8, align="C", top=82),
    ], border=BOX)
    return [Row(90, [left, right])]


def client(f):
    return [Row(24, [
        Col(7, [Text("Razón Social / Nombres y Apellidos: " + f["comprador"], 7, "B", top=2, left=2),
                Text("Identificación: " + f["identificacion"], 7, top=8, left=2),
                Text("Fecha Emisión: " + f["fecha"], 7, top=14, left=2)]),
        Col(5, [Text("Dirección: " + f["direccion"], 7, top=13)]),
    ], border=BOX)]


def details(f):
    h = 1.5
    rows = [Row(8, [Col(2, [Text("Cod. Principal", 7, "B", "C", top=h)]), Col(1, [Text("Cant.", 7, "B", "C", top=h)]),
                    Col(5, [Text("Descripción", 7, "B", top=h, left=2)]),
                    Col(2, [Text("Precio Unitario", 7, "B", "R", top=h, right=2)]),
                    Col(1, [Text("Desc.", 7, "B", "R", top=h, right=2)]),
                    Col(1, [Text("Precio Total", 7, "B", "R", top=h, right=2)])], border=BOX, fill=(240, 240, 240))]
    for code, qty, desc, price, disc, total in f["detalles"]:
        rows.append(Row(6, [Col(2, [Text(code, 7, top=1, left=2)]),
                            Col(1, [Text("%.2f" % float(qty), 7, align="C", top=1)]),
                            Col(5, [Text(desc, 7, top=1, left=2)]),
                            Col(2, [Text("%.2f" % float(price), 7, align="R", top=1, right=2)]),
                            Col(1, [Text("%.2f" % float(disc), 7, align="R", top=1, right=2)]),
                            Col(1, [Text(total, 7, align="R", top=1, right=2)])], border=BOX))
    return rows


def footer(f):
    left = Col(7, [
        Text("Información Adicional", 8, "B", top=2, left=2), Text("Dirección: " + f["direccion"], 7, top=8, left=2),
        Text("Email: ", 7, top=14, left=2), Text("Forma de Pago", 7, "B", top=30, left=2),
        Text("Valor", 7, "B", "R", top=30, right=30),
        Text("OTROS CON UTILIZACION DEL SISTEMA FINANCIERO", 6, top=35, left=2),
        Text(f["total"], 7, align="R", top=35, right=30), Text("Plazo: 30 dias", 7, top=40, left=2),
    ], border=BOX)
    totals = [("SUBTOTAL 15%", f["base15"]), ("SUBTOTAL 0%", "0.00"), ("SUBTOTAL NO OBJETO DE IVA", "0.00"),
              ("SUBTOTAL EXENTO DE IVA", "0.00"), ("SUBTOTAL SIN IMPUESTOS", f["total_sin"]),
              ("TOTAL DESCUENTO", f["descuento"]), ("ICE", "0.00"), ("IVA 15%", f["iva"])]
    right = []
    for i, (label, value) in enumerate(totals):
        right += [Text(label, 7, top=2 + 5 * i, left=2), Text(value, 7, align="R", top=2 + 5 * i, right=2)]
    right += [Text("VALOR TOTAL", 7, "B", top=42, left=2), Text(f["total"], 7, "B", "R", top=42, right=2)]
    return [Row(50, [left, Col(5, right, border=BOX)])]


def ride(f, path, auth_date):
    gap = Row(2)
    rows = header(f, auth_date) + [gap] + client(f) + [gap] + details(f) + [gap] + footer(f)
    return Grid(path).render(rows)


def main():
    lines = int(sys.argv[1])
    min_seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 1.0
    f = invoice(lines)
    auth_date = datetime.datetime.now()
    print_warm_timing(lambda path: ride(f, path, auth_date), min_seconds, sys.argv[3] if len(sys.argv) > 3 else None)


if __name__ == "__main__":
    main()
