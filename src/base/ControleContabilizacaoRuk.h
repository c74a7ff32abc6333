#pragma once
// Posted periods of the current model (RUKPERIODOCONTABILIZADO), for one company at a time.
// Establishment 0 in a question means any establishment of the company.
#include <QDate>

class Connection;

class TnControleContabilizacaoRuk {
public:
    void SetCodigoEmpresa(int codigoEmpresa) { m_empresa = codigoEmpresa; }
    int CodigoEmpresa() const { return m_empresa; }

    // A posted period of the establishment ends after the date: changes dated on or before it
    // would touch a posted month.
    bool PossuiContabilizacaoAposData(int codigoEstab, const QDate& data) const;
    // The last posted day (invalid when none).
    QDate DataUltimaContabilizacao(int codigoEstab) const;
    // The date lies inside a posted period.
    bool PeriodoContabilizado(int codigoEstab, const QDate& data) const;
    // Records the range as posted by the session's user now; a row with the same start is replaced.
    void InserirContabilizacaoPeriodo(int codigoEstab, const QDate& inicial, const QDate& final_);
    // Removes the range from the records: rows inside it go, rows reaching into it are cut at its
    // edges (a row spanning it is split), so days outside the range stay recorded as posted.
    void ExcluirContabilizacoesPeriodo(int codigoEstab, const QDate& inicial, const QDate& final_);
    // Nothing is cached; kept for the conversion hook that asks for a refresh.
    void Atualizar() {}

private:
    Connection& conn() const;
    int m_empresa = 0;
};

TnControleContabilizacaoRuk& ControleContabilizacaoRuk();
