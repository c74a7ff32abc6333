#pragma once
// The generator's form, as a model: the catalogue of registers grouped for its navigation bar, the
// query being built, the SQL last shown, and the two actions a person runs ("Mostrar SQL" and saving).
// The GUI draws it (src/gui/consulta) and tests drive it headless.
#include "consulta/ConsultaPersonalizada.h"
#include "forms/FormModels.h"

#include <QList>
#include <QString>
#include <functional>

class TnFrmConfiguradorConsultaPersonalizada : public TnFrmVisual {
    Q_OBJECT
public:
    explicit TnFrmConfiguradorConsultaPersonalizada(QObject* owner = nullptr);

    // The action type the saved queries run as (the module's runner of that type runs them).
    void SetTipoAction(int tipo) { m_tipoAction = tipo; }
    int TipoAction() const { return m_tipoAction; }

    TnConsultaPersonalizada& Consulta() { return *m_consulta; }
    // A register of the catalogue; see TnConsultaPersonalizada::AddTabela.
    TnTabelaConsulta& AddTabela(const QString& classe, const QString& grupo, const QString& tipo, const QString& s1 = {}, const QString& s2 = {},
                                const QString& visao = {}, const QStringList& campos = {}) {
        return m_consulta->AddTabela(classe, grupo, tipo, s1, s2, visao, campos);
    }

    // The navigation bar: the catalogue's groups in the order first named, each with its registers
    // by caption. A register that cannot be read is left out and noted in errosNavBar().
    struct ItemNavBar {
        QString classe;
        QString caption;
    };
    struct GrupoNavBar {
        QString titulo;
        QList<ItemNavBar> itens;
    };
    void RebuildNavBar();
    const QList<GrupoNavBar>& navBar() const { return m_navBar; }
    const QStringList& errosNavBar() const { return m_errosNavBar; }

    // The SQL "Mostrar SQL" gave, with its bound values listed under it.
    void SetSQL(const QString& sql) {
        m_sql = sql;
        emit sqlMudou();
    }
    const QString& SQL() const { return m_sql; }

    // The form's actions; the generator process sets their handlers.
    std::function<void()> ActMostrarSQL;
    std::function<void()> ActGravar;
    // Runs before the SQL is shown; modules may leave it empty.
    std::function<void()> OnAntesMostrarSQL;
    void MostrarSQL();
    void Gravar();

signals:
    void navBarMudou();
    void sqlMudou();

private:
    int m_tipoAction = 0;
    TnConsultaPersonalizada* m_consulta;
    QList<GrupoNavBar> m_navBar;
    QStringList m_errosNavBar;
    QString m_sql;
};
