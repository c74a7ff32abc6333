#pragma once
// Computed periods of the older item model (PERIODOAPURADORUK), one row per computed month: the
// month's first day (or the range's start inside it) to its last day (or the range's end).
#include <QDate>
#include <QString>

class TnClientDataSet;

class TnRukDMControleApuracao {
public:
    // Records the range as computed, one row per month it touches, by the session's user now.
    void InserirPeriodoApuradoBD(int codigoEmpresa, const QDate& inicial, const QDate& final_);
    // Removes the records of the months starting inside the range. `tipo` is kept for the callers
    // (they pass 3); every kind of computation shares the same record.
    void LimparApuracaoBD(int codigoEmpresa, const QDate& inicial, const QDate& final_, int tipo = 3);
    // With `noPeriodo`: the date's month is computed; without: some computed month starts after the date.
    bool ProcurarApuracao(int codigoEmpresa, const QDate& data, bool noPeriodo) const;
    // Some computed period overlaps the range.
    bool TemAlgumaApuracao(int codigoEmpresa, const QDate& inicial, const QDate& final_) const;
    // Some computed period starts after the date.
    bool CarregarPosterior(int codigoEmpresa, const QDate& data) const;
    // False when the row's date (field `campo`, company from CODIGOEMPRESA) lies in a computed
    // period (`noPeriodo`) or before one (without it). An empty date passes.
    bool ValidarDataApuracao(TnClientDataSet& ds, const QString& campo, bool noPeriodo) const;
};

TnRukDMControleApuracao& ControleApuracao();
