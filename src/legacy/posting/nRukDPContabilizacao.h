#pragma once
// The older model's batch posting of one company and establishment over a date range: the monthly
// charges, the revaluations, the sales and the losses, each sale and loss followed by the write-off
// of the charges it takes off the books. It selects the events and hands each to the entry builder
// (TnRukDPContabiliza); in writing mode the whole run is one transaction that writes the run's
// entries through the current model's repository (bulk writer) only when no event failed, after
// removing what earlier runs posted for the same events, establishment and range.
#include "legacy/posting/nRukDPContabiliza.h"
#include "menu/Action.h"
#include "process/DMPower.h"

#include <QDate>
#include <QHash>
#include <memory>

class TGrupoLancamento;
class TnDMListaErro;
class TnFraProgresso;
class TnRukDPConsultaItem;

// The events of a run.
struct TnEventosContabilizacao {
    bool encargo = false, reavaliacao = false, venda = false, perda = false;
    bool algum() const { return encargo || reavaliacao || venda || perda; }
    // The origin letters these events post (the charge write-offs B with sales or losses).
    QString letras() const;
};

// Removes the older model's entries (CODIGOORIGEM "IM") of the establishment dated in the range
// whose origin letter is one of `letras`, with their cost-centre shares. The letters come from a
// fixed set (R E V P B); others raise. Gives the entries removed.
int LimparLancamentosModeloAntigo(int empresa, int estab, const QDate& inicial, const QDate& final_, const QString& letras);
// Whether such entries exist (the re-posting question).
bool ExistemLancamentosModeloAntigo(int empresa, int estab, const QDate& inicial, const QDate& final_, const QString& letras);

class TnRukDPContabilizacao : public TnDMPowerParam {
    Q_OBJECT
public:
    explicit TnRukDPContabilizacao(QObject* owner = nullptr);
    ~TnRukDPContabilizacao() override;
    void GerarPrincAction(TnActionList& actions, const ActionHandler& handler, const ModuleSet& modulos) override;
    void ValidarDado() override;
    void Executar() override;
    void LimparParamsINI() override;

    // The events of (company, establishment, range) into the builder's group; failures into its
    // error list (writing and generation) or raised (individual).
    void GerarEventos(int empresa, int estab, const QDate& inicial, const QDate& final_, qint64 item, const TnEventosContabilizacao& eventos);
    // The mode GerarEventos works in when the run is driven by another process.
    void SetModo(bool individual, bool gravar, bool conferencia) {
        FIndividual = individual;
        FGravar = gravar;
        FConferencia = conferencia;
    }
    TnRukDPContabiliza& Construtor() const { return *m_construtor; }
    TnDMListaErro& ListaErro() const;

private:
    void LerParametros();
    void Encargos(int empresa, int estab, const QDate& inicial, const QDate& final_, qint64 item);
    void Reavaliacoes(int empresa, int estab, const QDate& inicial, const QDate& final_, qint64 item);
    void Baixas(int tipo, int empresa, int estab, const QDate& inicial, const QDate& final_, qint64 item);
    double EncargosBaixados(int empresa, int estab, qint64 conta, qint64 item, const QDate& data);
    bool PorItem(int empresa);
    // An event of the run's mode for the builder.
    TnRukDPContabiliza::Evento NovoEvento(int empresa, const QString& origem);

    std::unique_ptr<TnRukDPContabiliza> m_construtor;
    std::unique_ptr<TnRukDPConsultaItem> m_consulta;
    TnFraProgresso* m_progresso = nullptr;  // while a run shows progress
    bool FIndividual = false, FGravar = false, FConferencia = false;
    int FEmpresaPorItem = -1;
    bool FPorItem = false;
};
