#pragma once
// The older item model's ledger: for one company, a date range and a choice of establishments, per
// establishment and code of one chart (ledger account, cost centre or physical location) the value
// movements of the item rows allocated to the code (opening, additions, entries and exits by
// transfer, write-offs, closing) and, as origin 2, their charges. Only reads. The variants name the
// chart and the allocation table; the base walks the movements item by item, so memory follows the
// item rows and the result, never the charge history (the database sums the charges).
#include "legacy/ledger/MotorRazaoAntigo.h"
#include "process/DMPower.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>

class TnClientDataSet;

namespace OrigemRazaoAntigo {
constexpr int Valores = 1;
constexpr int Encargos = 2;
}  // namespace OrigemRazaoAntigo

class TnRukDPGerarRazao : public TnDMPowerParamGrid {
    Q_OBJECT
public:
    explicit TnRukDPGerarRazao(QObject* owner = nullptr);
    ~TnRukDPGerarRazao() override;

    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void ValidarDado() override;
    void Executar() override;

    // The chart the variant groups by. The base names none: run by itself it refuses to start.
    virtual QString GetCampoChave() const;
    virtual QString GetTabelaEnc() const;
    // The allocation table of the code (empty: the item row's own column, the account ledger).
    virtual QString GetTabelaAlocacao() const { return {}; }
    // Chart table and its description, classification and type columns.
    virtual QStringList GetRegistro() const;
    // The alias of the code selection.
    virtual QString GetParamCodigo() const;
    MotorRazaoAntigo::Plano Plano() const { return {GetCampoChave(), GetTabelaEnc(), GetTabelaAlocacao()}; }

    TnClientDataSet& cdsRazao() const { return *m_cds; }
    // The name of `valor` in a name–value list ("Saldo Anterior=1;…"); the number itself when unlisted.
    static QString TextoDaLista(const QString& lista, const QVariant& valor);
    TnClientDataSet& cdsRelacConta() const { return *m_relac; }
    bool RelacConta() const { return FRelacConta; }

protected:
    // The parameter screen the variants share; `relacConta` adds "Relacionar Conta Contábil".
    void CriarParametros(const QString& caption, const QString& dicionarioCodigo, bool relacConta);
    void CriarAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos, const QString& categoria,
                     const QString& caption, int indice);
    // The code selection as the run applies it (the account ledger widens a synthetic account).
    virtual QString SelecaoCodigos();
    // Title rows of the account ledger.
    virtual void DepoisGerar() {}
    virtual QString IndiceResultado() const { return QStringLiteral("CodigoEstab;Classificacao;Codigo;Origem;Data;Tipo"); }

    int FCodigoEmpresa = 0;
    QString FCodigoEstab;
    QString FCodigos;
    QDate FDataInicial;
    QDate FDataFinal;
    bool FRelacConta = false;

    QString PegarValorPlano(double codigo, int coluna);  // 0 description, 1 classification, 2 type

private:
    void CriarCds();

    TnClientDataSet* m_cds = nullptr;
    TnClientDataSet* m_relac = nullptr;
    QHash<qint64, QStringList> m_plano;  // per run
    QHash<qint64, QString> m_contas;  // per run
};
