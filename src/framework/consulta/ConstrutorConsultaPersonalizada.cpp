/*
 * Turns a custom query's definition into one SELECT statement, its bound parameters and a
 * description of its result columns. Montar gives each picked register an alias, collects the
 * possible links through the overridable OnIncluirJoinLigacao, then grows the FROM clause by
 * joining each register to an earlier one. Filters, captions and sort items are read from the same
 * definition and written with those aliases. Values travel as named parameters, while table,
 * column and operator texts go straight into the SQL. The builder changes nothing in the
 * definition's lists, and a definition it cannot express ends in an nException.
 */
#include "consulta/ConstrutorConsultaPersonalizada.h"

#include "consulta/ConsultaPersonalizada.h"
#include "core/Exceptions.h"
#include "core/Sessao.h"
#include "core/Utils.h"
#include "core/Valores.h"
#include "process/ParamEmpresa.h"

#include <QHash>

namespace {

const QString kEmpresa = QStringLiteral("CODIGOEMPRESA");

QStringList nomes(const QString& lista) {
    QStringList out;
    for (const QString& n : lista.split(u';', Qt::SkipEmptyParts))
        out << n.trimmed().toUpper();
    return out;
}

// The columns of `chave` that `outra` must carry to join on it; the company is left out for a
// source without one (people, for instance, are shared by the companies).
QStringList chaveParaJuntar(const TnTabelaConsulta& dona, const TnTabelaConsulta& outra) {
    QStringList out;
    for (const QString& c : dona.chave) {
        // This test has to come before the next one, which would otherwise reject the whole key
        // because the company is missing from the other register.
        if (c == kEmpresa && !outra.temColuna(kEmpresa))
            continue;
        // One missing column voids the whole key, since joining on part of it could match several
        // rows. With the key CODIGOEMPRESA;CODIGOBEM, a register holding just CODIGOEMPRESA gets
        // an empty list, meaning no key link.
        if (!outra.temColuna(c) || !dona.temColuna(c))
            return {};
        out << c;
    }
    return out;
}

// LIKE with '!' as escape, so that a typed '%' or '_' is matched as itself.
QString escaparLike(const QString& texto) {
    QString out = texto;
    // The escape character is doubled first; done later, it would also double the marks added for
    // '%' and '_'. For example, "5%_!" becomes "5%_!!", then "5!%_!!", then "5!%!_!!".
    out.replace(u'!', QStringLiteral("!!"));
    out.replace(u'%', QStringLiteral("!%"));
    out.replace(u'_', QStringLiteral("!_"));
    return out;
}

// Converts the typed text to the field's kind, so that the database compares numbers with numbers
// and dates with dates. Montar catches an nException raised here and puts the filter's label in
// front of the message.
QVariant valorDoFiltro(const TnCampoCatalogo& campo, const QString& texto) {
    switch (campo.tipo) {
    case TnTipoCampoConsulta::Inteiro: return ValorGrande(StrToInt64OuErro(texto));
    case TnTipoCampoConsulta::Numero: return StrToFloatOuErro(texto);
    case TnTipoCampoConsulta::Data: return StrToDateOuErro(texto);
    // Just a date is read, so the value compared is midnight at the start of that day.
    case TnTipoCampoConsulta::DataHora: return QDateTime(StrToDateOuErro(texto), QTime(0, 0));
    case TnTipoCampoConsulta::Texto: break;
    }
    return texto;
}

}  // namespace

void TnListaJoin::Add(TnTabelaConsulta* esquerda, TnTabelaConsulta* direita, const QString& camposEsquerda, const QString& camposDireita) {
    if (!esquerda || !direita || esquerda == direita)
        return;
    TnLigacaoJoin l{esquerda, direita, nomes(camposEsquerda), nomes(camposDireita)};
    // The two lists are paired by position and Montar walks both with one index, so they must be
    // equally long and not empty.
    if (l.camposEsquerda.isEmpty() || l.camposEsquerda.size() != l.camposDireita.size())
        return;
    for (const TnLigacaoJoin& x : m_ligacoes) {
        const bool igual = x.esquerda == l.esquerda && x.direita == l.direita && x.camposEsquerda == l.camposEsquerda
                           && x.camposDireita == l.camposDireita;
        // The double loop of OnIncluirJoinLigacao visits each pair both ways, so two registers
        // with the same key would yield the same link twice, once mirrored. The field lists are
        // compared in order.
        const bool inversa = x.esquerda == l.direita && x.direita == l.esquerda && x.camposEsquerda == l.camposDireita
                             && x.camposDireita == l.camposEsquerda;
        if (igual || inversa)
            return;
    }
    m_ligacoes.push_back(std::move(l));
}

// Both pointers are kept without ownership, so the query and the parameters must outlive the
// builder. The parameters may be null; Montar then takes the company from the session.
TnConstrutorConsultaPersonalizada::TnConstrutorConsultaPersonalizada(TnConsultaPersonalizada* consulta, TnkxPowerParam* params)
    : m_consulta(consulta), m_params(params) {}

TnConstrutorConsultaPersonalizada::~TnConstrutorConsultaPersonalizada() = default;

void TnConstrutorConsultaPersonalizada::OnIncluirJoinLigacao(TnListaJoin& lista, TnTipoJoin tipo) {
    Q_UNUSED(tipo);
    const QStringList& classes = m_consulta->tabelas();
    for (int i = 0; i < classes.size(); ++i)
        for (int j = 0; j < classes.size(); ++j) {
            // Pairs are visited in both directions because the key of A may fit in B while the key
            // of B does not fit in A.
            if (i == j)
                continue;
            TnTabelaConsulta& dona = m_consulta->Tabela(classes.at(i));
            TnTabelaConsulta& outra = m_consulta->Tabela(classes.at(j));
            const QStringList chave = chaveParaJuntar(dona, outra);
            if (!chave.isEmpty()) {
                // A link on the full key settles this direction, and the continue keeps the looser
                // link by generated code from being added beside it.
                lista.Add(&outra, &dona, chave.join(u';'), chave.join(u';'));
                continue;
            }
            // A generated code names one row whatever the rest of the key: write-off rows carry the
            // allocation's, revaluations the configuration's.
            for (const QString& c : dona.codigosGerados)
                if (outra.temColuna(c)) {
                    lista.Add(&outra, &dona, c, c);
                    break;
                }
        }
}

TnSqlConsulta TnConstrutorConsultaPersonalizada::Montar(TnTipoJoin tipo) {
    // The order of this list sets the aliases and the join order, and its first register becomes
    // the one after FROM.
    const QStringList classes = m_consulta->tabelas();
    if (classes.isEmpty())
        throw nException(QStringLiteral("Selecione ao menos um cadastro para a consulta."));
    if (m_consulta->campos().isEmpty())
        throw nException(QStringLiteral("Selecione ao menos um campo para a consulta."));

    QList<TnTabelaConsulta*> tabelas;
    QHash<const TnTabelaConsulta*, QString> alias;
    for (const QString& c : classes) {
        TnTabelaConsulta* t = &m_consulta->Tabela(c);
        // The alias is made before the register is appended, hence the + 1: the first is T1, the
        // second T2.
        alias.insert(t, QStringLiteral("T%1").arg(tabelas.size() + 1));
        tabelas << t;
    }
    TnListaJoin lista;
    OnIncluirJoinLigacao(lista, tipo);

    TnSqlConsulta out;
    // The company the run names (the runner's hidden company item, filled from the session), else
    // the session's active company.
    int empresa = m_params ? CodigoEmpresaParam(*m_params) : 0;
    // Zero or a negative number counts as no company named by the run.
    if (empresa <= 0)
        empresa = Sessao::atual().codigoEmpresaAtiva();
    // Remembers whether the SQL mentions :pCodigoEmpresa, so that the parameter is bound just when
    // the statement has it.
    bool usaEmpresa = false;
    auto col = [&](const TnTabelaConsulta* t, const QString& c) { return alias.value(t) + u'.' + c; };

    // Each register joins the first earlier one a link ties it to; the rows of the first register
    // stay when the others have none.
    QString from = QStringLiteral("FROM %1 %2").arg(tabelas.front()->fonte, alias.value(tabelas.front()));
    for (int i = 1; i < tabelas.size(); ++i) {
        TnTabelaConsulta* t = tabelas.at(i);
        QStringList condicoes;
        bool juntaEmpresa = false;  // by a link on the company: the earlier register's restriction holds
        // The search ends at the first earlier register that gives a usable link, so picking order
        // decides between several candidates.
        for (int j = 0; j < i && condicoes.isEmpty(); ++j) {
            const TnTabelaConsulta* anterior = tabelas.at(j);
            for (const TnLigacaoJoin& l : lista.ligacoes()) {
                // A link has no direction for the join: whichever side this register is on, "meus"
                // becomes its own fields and "deles" those of the earlier one.
                const bool ida = l.esquerda == t && l.direita == anterior;
                const bool volta = l.direita == t && l.esquerda == anterior;
                if (!ida && !volta)
                    continue;
                const QStringList& meus = ida ? l.camposEsquerda : l.camposDireita;
                const QStringList& deles = ida ? l.camposDireita : l.camposEsquerda;
                bool valida = true;
                // An override of OnIncluirJoinLigacao may name any columns, so both sides are
                // checked here. A link with an unknown column is passed over and the next one is
                // tried.
                for (int k = 0; k < meus.size(); ++k)
                    valida = valida && t->temColuna(meus.at(k)) && anterior->temColuna(deles.at(k));
                if (!valida)
                    continue;
                for (int k = 0; k < meus.size(); ++k)
                    condicoes << col(t, meus.at(k)) + QStringLiteral(" = ") + col(anterior, deles.at(k));
                // True just when the company column is paired with the company column of the other
                // side, not with some other field.
                juntaEmpresa = meus.contains(kEmpresa) && deles.at(int(meus.indexOf(kEmpresa))) == kEmpresa;
                break;
            }
        }
        // Links to registers picked later do not count. With A, B and C picked in that order, B is
        // refused if its sole link is to C.
        if (condicoes.isEmpty())
            throw nException(QStringLiteral("O cadastro \"%1\" não tem ligação com os outros cadastros da consulta.").arg(t->caption));
        // The company test stays in the ON clause. In WHERE it would drop the rows of the first
        // register that found no match, undoing the LEFT JOIN.
        if (t->temColuna(kEmpresa) && !juntaEmpresa) {
            condicoes << col(t, kEmpresa) + QStringLiteral(" = :pCodigoEmpresa");
            usaEmpresa = true;
        }
        from += QStringLiteral(" LEFT JOIN %1 %2 ON %3").arg(t->fonte, alias.value(t), condicoes.join(QStringLiteral(" AND ")));
    }

    // The active company's rows only, as every screen of the module shows them.
    QStringList onde;
    // The first register has no ON clause, so its company restriction goes into WHERE.
    if (tabelas.front()->temColuna(kEmpresa)) {
        onde << col(tabelas.front(), kEmpresa) + QStringLiteral(" = :pCodigoEmpresa");
        usaEmpresa = true;
    }
    int n = 0;
    for (const TnFiltroConsulta& f : m_consulta->filtros()) {
        const TnTabelaConsulta* t = &m_consulta->Tabela(f.classe);
        const TnCampoCatalogo* c = t->campo(f.campo);
        if (!c)
            throw nException(QStringLiteral("O campo %1 não existe em \"%2\".").arg(f.campo, t->caption));
        const QString rotulo = m_consulta->RotuloCampo(f.classe, f.campo);
        const QString coluna = col(t, c->nome);
        const bool texto = c->tipo == TnTipoCampoConsulta::Texto;
        // The two emptiness operators are handled before the value check because they need no
        // value; they also take no parameter number.
        if (f.operador == TnOperadorFiltro::Vazio) {
            // A text column counts as empty both when it is NULL and when it holds an empty
            // string; other kinds are tested for NULL alone.
            onde << (texto ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(coluna) : coluna + QStringLiteral(" IS NULL"));
            continue;
        }
        if (f.operador == TnOperadorFiltro::NaoVazio) {
            onde << (texto ? QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(coluna) : coluna + QStringLiteral(" IS NOT NULL"));
            continue;
        }
        if (f.valor.trimmed().isEmpty())
            throw nException(QStringLiteral("Filtro \"%1\": informe o valor.").arg(rotulo));
        // Numbers run over the filters that bind a value, so two filters on the same field get
        // separate parameters, pFiltro1 and pFiltro2.
        const QString p = QStringLiteral("pFiltro%1").arg(++n);
        if (f.operador == TnOperadorFiltro::Contem || f.operador == TnOperadorFiltro::ComecaCom) {
            if (!texto)
                throw nException(QStringLiteral("Filtro \"%1\": o operador \"%2\" vale só para campos de texto.")
                                     .arg(rotulo, TnConsultaPersonalizada::TextoOperador(f.operador)));
            // The added '%' marks stay outside the escaping, so they alone act as wildcards.
            // Typing "10%" gives "%10!%%" for Contem and "10!%%" for ComecaCom.
            const QString padrao = (f.operador == TnOperadorFiltro::Contem ? QStringLiteral("%") : QString()) + escaparLike(f.valor) + u'%';
            onde << QStringLiteral("UPPER(%1) LIKE UPPER(:%2) ESCAPE '!'").arg(coluna, p);
            out.params.set(p, padrao);
            continue;
        }
        QVariant valor;
        try {
            valor = valorDoFiltro(*c, f.valor);
        } catch (const nException& e) {
            throw nException(QStringLiteral("Filtro \"%1\": %2").arg(rotulo, e.message()));
        }
        // The operator's display text is used as SQL here. That works because the operators shown
        // as words have already left the loop above.
        onde << QStringLiteral("%1 %2 :%3").arg(coluna, TnConsultaPersonalizada::TextoOperador(f.operador), p);
        out.params.set(p, valor);
    }
    if (usaEmpresa)
        out.params.set(QStringLiteral("pCodigoEmpresa"), empresa);

    // Captions: the field's own, the register's caption in front when two registers share it.
    QHash<QString, int> vezes;
    // Counting needs a pass of its own, because the first of two equal captions must already know
    // about the second. If "Código" is picked from both Bens and Locais, the count is 2 and the
    // columns read "Bens - Código" and "Locais - Código".
    for (const TnCampoEscolhido& e : m_consulta->campos())
        if (const TnCampoCatalogo* c = m_consulta->Tabela(e.classe).campo(e.campo))
            ++vezes[c->rotulo.toUpper()];
    QStringList select;
    for (const TnCampoEscolhido& e : m_consulta->campos()) {
        const TnTabelaConsulta* t = &m_consulta->Tabela(e.classe);
        const TnCampoCatalogo* c = t->campo(e.campo);
        if (!c)
            throw nException(QStringLiteral("O campo %1 não existe em \"%2\".").arg(e.campo, t->caption));
        TnColunaResultado r;
        // The register's alias in front keeps equal column names of different registers apart, as
        // in T1_CODIGO and T2_CODIGO.
        r.alias = alias.value(t) + u'_' + c->nome;
        // These pointers lead into the query's catalogue, so the result must not be used after the
        // query object is gone.
        r.tabela = t;
        r.campo = c;
        r.rotulo = vezes.value(c->rotulo.toUpper()) > 1 ? t->caption + QStringLiteral(" - ") + c->rotulo : c->rotulo;
        select << col(t, c->nome) + QStringLiteral(" AS ") + r.alias;
        out.colunas.push_back(r);
    }
    QStringList ordem;
    for (const TnOrdemConsulta& o : m_consulta->ordens()) {
        const TnTabelaConsulta* t = &m_consulta->Tabela(o.classe);
        if (!t->campo(o.campo))
            throw nException(QStringLiteral("O campo %1 não existe em \"%2\".").arg(o.campo, t->caption));
        // The field lookup ignores case, and catalogue names are in capitals, so the upper-cased
        // name is the catalogue's own.
        ordem << col(t, o.campo.toUpper()) + (o.descendente ? QStringLiteral(" DESC") : QString());
    }

    out.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + u' ' + from;
    if (!onde.isEmpty())
        out.sql += QStringLiteral(" WHERE ") + onde.join(QStringLiteral(" AND "));
    if (!ordem.isEmpty())
        out.sql += QStringLiteral(" ORDER BY ") + ordem.join(QStringLiteral(", "));
    return out;
}
