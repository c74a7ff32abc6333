#pragma once
// The one-time move of a company from the older item model into the current asset model. Each
// item row the company still holds on the day before `dia` becomes one asset (RUKBEM) with the row's
// remaining value and quantity and its dates; its allocations are the row's cost-centre and
// location allocations in force on that day (crossed, shared by value); its fiscal configuration
// takes the row's rate (the account's when the row has none) from `dia`; the charge it carries
// (accumulated charge at entry plus the charges computed, less what its write-offs took) comes in
// as the opening balance of its allocations, dated the day before. The current model then charges
// it from `dia`'s month on. Every item converted is recorded in RUKHISTORICOCONVERSAO. Writes inside
// the caller's transaction.
#include <QDate>
#include <QString>

class TnRukConversor {
public:
    TnRukConversor(int codigoEmpresa, const QString& estabs, const QDate& dia);
    void Executar(const QDate& dia);
    int ItensProcessados() const { return m_processados; }

private:
    int m_empresa;
    QString m_estabs;
    QDate m_dia;
    int m_processados = 0;
};
