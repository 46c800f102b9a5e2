"""Reference writer: the daily cash-closing report of bench/report_bench.cpp's busy day
(10,000 transactions) drawn with reportlab as the same rows, legend footer and page numbers.
Prints the mean wall-clock and CPU milliseconds of one warm
rendering.

    /usr/bin/python3 bench/reference/cash_report_reportlab.py [MIN_SECONDS] [OUT.pdf]
"""

import datetime
import sys
from decimal import ROUND_HALF_UP, Decimal

from row_grid import Col, Grid, Row, Text
from warm_timing import print_warm_timing

TRANSACTIONS = 10000
VOIDED, VOIDING, STRIPE, HEADER = (255, 220, 220), (220, 230, 255), (245, 245, 245), (220, 230, 240)
DARK, LIGHT = (50, 50, 50), (240, 240, 240)


def busy_day():
    day = datetime.date.today().isoformat()
    rows = []
    for i in range(TRANSACTIONS, 0, -1):
        expense = i % 3 == 0
        rows.append({"date": day, "number": ("EGR" if expense else "ING") + "-202503-%d" % i,
                     "category": "Suministros" if expense else "Ventas", "type": "Egreso" if expense else "Ingreso",
                     "amount": 12.35 if expense else 27.80, "method": "19" if i % 2 == 0 else "01"})
    return day, rows


def money(value):
    return "$ " + str(value.quantize(Decimal("0.01"), rounding=ROUND_HALF_UP))


def text_col(width, value, size=10, style="R", align="L", top=0, color=None, fill=None):
    return Col(width, [Text(value, size, style, align, top=top, color=color)], fill=fill)


def report(day, transactions, path):
    opening = Decimal("1500.00")
    income, expenses = Decimal(0), Decimal(0)
    methods = {"19": ["Tarjeta Crédito/Débito", 0, Decimal(0)], "01": ["Efectivo", 0, Decimal(0)]}
    for t in transactions:
        amount = Decimal(repr(t["amount"]))
        if t["type"] == "Ingreso":
            income += amount
            methods[t["method"]][1] += 1
            methods[t["method"]][2] += amount
        else:
            expenses += amount
    balances, balance = [None] * len(transactions), opening
    for i in range(len(transactions) - 1, -1, -1):
        amount = Decimal(repr(transactions[i]["amount"]))
        balance = balance + amount if transactions[i]["type"] == "Ingreso" else balance - amount
        balances[i] = "$%.2f" % balance

    legend = [Row(10, [text_col(12, "Leyenda", 10, "B", top=1)]),
              Row(10, [Col(1, fill=VOIDED), text_col(11, "Transacciones Anuladas", 8, "I", top=1)]),
              Row(10, [Col(1, fill=VOIDING), text_col(11, "Transacción de Anulación", 8, "I", top=1)]),
              Row(10, [text_col(12, "Reporte Generado Por: Ana Pérez", 8, "I", top=1)])]
    rows = [Row(15, [text_col(12, "Cierre de Caja - " + day, 14, "B", "C", 5)]),
            Row(10, [text_col(12, "Caja Principal", 10, "I", "C")]),
            Row(6, [text_col(12, "  RESUMEN DE MOVIMIENTOS", 10, "B", top=1.5, color=(255, 255, 255), fill=DARK)])]
    for label, value in (("Saldo Inicial (Apertura):", opening), ("(+) Ingresos del Día:", income),
                         ("(-) Egresos/Gastos del Día:", expenses)):
        rows.append(Row(6, [text_col(8, label, 9, "B", top=1), text_col(4, money(value), 9, align="R", top=1)]))
    rows += [Row(8, [text_col(8, "SALDO FINAL (CIERRE):", 10, "B", top=2, fill=LIGHT),
                     text_col(4, money(opening + income - expenses), 10, "B", "R", 2, fill=LIGHT)]),
             Row(5),
             Row(6, [text_col(12, "  ARQUEO DE INGRESOS (Forma de Pago)", 10, "B", top=1.5, color=(255, 255, 255),
                              fill=DARK)])]
    for name, count, amount in methods.values():
        rows.append(Row(5, [text_col(6, name, 8, top=1), text_col(2, "(%d ops)" % count, 8, "I", "C", 1),
                            text_col(4, money(amount), 9, align="R", top=1)]))
    rows += [Row(5), Row(10), Row(10, [text_col(12, "Detalle de Transacciones", 12, "B", top=5)]),
             Row(10, [text_col(w, title, 10, "B", "C", 2) for w, title in
                      ((2, "Fecha"), (2, "No."), (3, "Categoría"), (1, "Tipo"), (2, "Monto"), (2, "Saldo"))],
                 fill=HEADER)]
    for i, t in enumerate(transactions):
        color = (0, 255, 0) if t["type"] == "Ingreso" else (255, 0, 0)
        rows.append(Row(10, [text_col(2, t["date"], align="C", top=2), text_col(2, t["number"], align="C", top=2),
                             text_col(3, t["category"], align="C", top=2), text_col(1, t["type"], align="C", top=2),
                             text_col(2, "%.2f" % t["amount"], align="C", top=2, color=color),
                             text_col(2, balances[i], align="C", top=2)],
                        fill=STRIPE if i % 2 == 1 else None))
    line = Text("_" * 23, 10, align="C")
    rows += [Row(30), Row(10, [Col(2), Col(3, [line, Text("Realizado Por (Cajero)", 8, "B", "C", top=4)]),
                               Col(2), Col(3, [line, Text("Revisado Por (Supervisor)", 8, "B", "C", top=4)]),
                               Col(2)])]
    return Grid(path, margins=(10, 10, 15, 20), footer=legend, page_numbers=True).render(rows)


def main():
    min_seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 1.0
    day, transactions = busy_day()
    print_warm_timing(lambda path: report(day, transactions, path), min_seconds,
                      sys.argv[2] if len(sys.argv) > 2 else None)


if __name__ == "__main__":
    main()
