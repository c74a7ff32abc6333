#pragma once
// The screen of the asset-data audit: the process's parameters and messages above, one tab per
// audit below, each a grid over the result set the process hands over in its parameter set's
// dictionary (title rows bold on light green). "Abrir" (Ctrl+Enter, or a double click) opens the
// asset register on the row's asset, or the posting-table register on its company and account.
// The form only reads the sets; it knows the process by its parameter set alone.
#include "menu/Action.h"

#include <QWidget>

class QAction;
class QTabWidget;
class TnDMPowerParam;
class TnGradeDados;
class TnTelaPowerParam;

class TnRukFPAuditoriaPatrimonial : public QWidget {
    Q_OBJECT
public:
    explicit TnRukFPAuditoriaPatrimonial(TnDMPowerParam* processo, QWidget* parent = nullptr);
    ~TnRukFPAuditoriaPatrimonial() override;

    TnTelaPowerParam* telaParametros() const { return m_tela; }
    QTabWidget* abas() const { return m_abas; }
    // The grid of a result set by its key ("cdsSaldoAnterior"); null before the first run.
    TnGradeDados* grade(const QString& chave) const;
    QAction* actAbrir() const { return m_actAbrir; }
    TnActionAbrir& nActRukBem() { return m_rukBem; }
    TnActionAbrir& nActRukTabelaCtb() { return m_rukTabelaCtb; }

    // The parameter set's action "actConfigurarCxGrid": builds the tabs on the first run, binds
    // them again on later ones, and shows only the tabs of the ticked audits.
    void actConfigurarCxGridExecute();
    // Opens the register of the current tab's current finding; a title row opens nothing.
    void nActAbrirCadastroExecute();

    // "Alocação Por Centro de Custo" -> "AlocacaoPorCentrodeCusto": accents and blanks dropped.
    static QString ConvertCaptionEmNome(const QString& caption);

private:
    struct Aba {
        const char* chave;
        const char* caption;
        int codigo;  // the audit's code in pAuditoria
        bool tabelaCtb;  // opens the posting-table register
        TnGradeDados* grade = nullptr;
    };
    QList<Aba> m_abasDef;
    TnDMPowerParam* m_processo;
    TnTelaPowerParam* m_tela = nullptr;
    QTabWidget* m_abas = nullptr;
    QAction* m_actAbrir = nullptr;
    TnActionAbrir m_rukBem;
    TnActionAbrir m_rukTabelaCtb;
};
