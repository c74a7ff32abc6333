/*
 * Checks that rows of a dotted classification keep a valid hierarchy of titles and leaves, and
 * shapes classification texts by group masks. A check loads the chart of its foreign key on first
 * use into two maps, one sorted by classification and one from local key to classification, and
 * answers from them afterwards. AdicionarRegistro and SincroDeletar must follow each stored or
 * deleted row, or later checks would judge an old chart. The free functions at the end choose one
 * of nine masks by the first digit of the text.
 */
#include "dm/Classification.h"

#include "core/Exceptions.h"
#include "core/Utils.h"
#include "db/Connection.h"

TnClassification::TnClassification(QObject* parent) : QObject(parent) { ConfigurarMsgClassification(*this); }

TnClassification::~TnClassification() = default;

void ConfigurarMsgClassification(TnClassification& c) {
    c.msgs.contaExistente = QStringLiteral("Conta existente!");
    c.msgs.faltaTituloNivelAnterior = QStringLiteral("Falta conta título nivel anterior!");
    c.msgs.umNivelTitulo = QStringLiteral("Contas c/ 1 nível devem ser Título!");
    c.msgs.faltaTitulo = QStringLiteral("Falta conta título!");
    c.msgs.contaNaoEncontrada = QStringLiteral("Conta não encontrada!");
    c.msgs.classificacaoDeTitulo = QStringLiteral("Classificação já existe para conta título!");
    c.msgs.comSubordinadas = QStringLiteral("Conta com subordinadas no plano!");
}

void TnClassification::SetConnection(Connection* conexao) {
    // Cached charts belong to the connection they were read from; setting the same connection
    // again keeps them.
    if (conexao != m_conexao)
        m_planos.clear();
    m_conexao = conexao;
}

QString TnClassification::texto(const QVariant& v) {
    if (v.isNull())
        return {};
    bool ok = false;
    // Keys that arrive as a number or as text must meet in the same cache entry: 7, "7" and "007"
    // all give "7". Text that is not a whole number is trimmed, and null gives an empty key.
    const qlonglong n = v.toLongLong(&ok);
    return ok ? QString::number(n) : v.toString().trimmed();
}

QString TnClassification::Pai(const QString& classificacao) const {
    const QString t = classificacao.trimmed();
    const QString acima = RetirarUltimoNivelClassificacao(t);
    // Applies only when the text has no level above by its dots: "0123" gives "0", while "0" alone
    // has no parent and ends the climb.
    if (acima.isEmpty() && PrimeiroNivel1 && t.size() > 1 && t.at(1) != QLatin1Char('.'))
        return t.left(1);
    return acima;
}

int TnClassification::Niveis(const QString& classificacao) const {
    int n = 0;
    // Counts the steps up to the top: with PrimeiroNivel1 "0123" counts 2, itself and "0". Blank
    // text counts 0.
    for (QString t = classificacao.trimmed(); !t.isEmpty(); t = Pai(t))
        ++n;
    return n;
}

TnClassification::Plano* TnClassification::planoCarregado(const QVariant& chaveEstrangeira) {
    // The pointer leads into m_planos and is good only until that hash is cleared or takes another
    // chart. Null means not read yet, and nothing is loaded here.
    const auto it = m_planos.find(texto(chaveEstrangeira));
    return it == m_planos.end() ? nullptr : &*it;
}

TnClassification::Plano& TnClassification::plano(const QVariant& chaveEstrangeira) {
    if (Plano* p = planoCarregado(chaveEstrangeira))
        return *p;
    if (!m_conexao)
        throw nException(QStringLiteral("O verificador de classificação da tabela %1 não tem conexão.").arg(Tabela));
    // The chart is filled in a local first, so a query that fails leaves no half-read chart in the
    // cache.
    Plano p;
    const auto ds = m_conexao->ExecutarSQL(
        QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = :pChave")
            .arg(ChaveLocal.toUpper(), CampoClassificacao.toUpper(), CampoTipo.toUpper(), Tabela.toUpper(), ChaveEstrangeira.toUpper()),
        {{QStringLiteral("pChave"), chaveEstrangeira}});
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const QString chave = texto(ds->Value(0));
        const QString classif = ds->Value(1).toString().trimmed();
        // Only code 2 makes a leaf; every other value, null included, counts as a title.
        const TnClassificationType tipo = ds->Value(2).toInt() == 2 ? ctAnalitica : ctSintetica;
        p.porClassificacao[classif] = {chave, tipo};
        p.porChave.insert(chave, classif);
    }
    return *m_planos.emplace(texto(chaveEstrangeira), std::move(p));
}

bool TnClassification::temSubordinadas(const Plano& p, const QString& classificacao) const {
    // '.' sorts before the digits, so the rows below X come right after X.
    const auto it = p.porClassificacao.upper_bound(classificacao);
    if (it == p.porClassificacao.end())
        return false;
    if (it->first.startsWith(classificacao + QLatin1Char('.')))
        return true;
    // Here the level below has no dot after the first character, so for "0" the next row "0123"
    // counts as subordinate.
    return PrimeiroNivel1 && classificacao.size() == 1 && it->first.startsWith(classificacao);
}

void TnClassification::verificarPosicao(const Plano& p, const QString& classificacao, TnClassificationType tipo,
                                        const QString& chaveLocal) const {
    // An insertion passes an empty local key, so a row found here counts as another one; a change
    // passes its own key and does not collide with itself.
    const auto mesma = p.porClassificacao.find(classificacao);
    if (mesma != p.porClassificacao.end() && mesma->second.chaveLocal != chaveLocal) {
        // A leaf placed on the classification of a title gets its own message; the other
        // collisions share the general one.
        if (mesma->second.tipo == ctSintetica && tipo == ctAnalitica)
            throw nException(msgs.classificacaoDeTitulo);
        throw nException(msgs.contaExistente);
    }
    const QString pai = Pai(classificacao);
    if (pai.isEmpty()) {
        if (tipo == ctAnalitica && !PrimeiroNivelAnalitico)
            throw nException(msgs.umNivelTitulo);
        return;
    }
    // The parent must exist and be a title: "1.01.002" is refused when "1.01" is absent, and also
    // when "1.01" is a leaf.
    const auto titulo = p.porClassificacao.find(pai);
    if (titulo == p.porClassificacao.end())
        throw nException(msgs.faltaTituloNivelAnterior);
    if (titulo->second.tipo != ctSintetica)
        throw nException(msgs.faltaTitulo);
}

void TnClassification::CheckInsert(const QString& classificacao, TnClassificationType tipo, const QVariantList& chaves) {
    if (!m_ativo)
        return;
    // value(0) yields an invalid variant for an empty list, which texto turns into the empty key.
    const Plano& p = plano(chaves.value(0));
    verificarPosicao(p, classificacao.trimmed(), tipo, {});
}

void TnClassification::CheckUpdate(const QString& classificacao, TnClassificationType tipo, const QVariantList& chaves) {
    if (!m_ativo)
        return;
    const Plano& p = plano(chaves.value(0));
    const QString chave = texto(chaves.value(1));
    const auto atual = p.porChave.constFind(chave);
    if (atual == p.porChave.constEnd())
        throw nException(msgs.contaNaoEncontrada);
    const QString nova = classificacao.trimmed();
    const Linha& antes = p.porClassificacao.at(*atual);
    // An unchanged position and type need no check, so edits to other columns of the row pass.
    if (nova == *atual && tipo == antes.tipo)
        return;
    // Rows below a title would lose their title when it moves or becomes a leaf.
    if ((nova != *atual || tipo == ctAnalitica) && temSubordinadas(p, *atual))
        throw nException(msgs.comSubordinadas);
    // The row's own key goes along so that a change of type alone, at the same classification,
    // does not find itself as a duplicate.
    verificarPosicao(p, nova, tipo, chave);
}

void TnClassification::CheckDelete(const QVariantList& chaves) {
    if (!m_ativo)
        return;
    const Plano& p = plano(chaves.value(0));
    const auto atual = p.porChave.constFind(texto(chaves.value(1)));
    if (atual == p.porChave.constEnd())
        throw nException(msgs.contaNaoEncontrada);
    // Deleting a title that has rows below would leave them without a parent.
    if (temSubordinadas(p, *atual))
        throw nException(msgs.comSubordinadas);
}

void TnClassification::AdicionarRegistro(const QVariant& chaveEstrangeira, const QString& classificacao, const QVariant& chaveLocal,
                                         TnClassificationType tipo) {
    Plano* p = planoCarregado(chaveEstrangeira);
    if (!p)
        return;  // not read yet: the next read brings the row from the table
    const QString chave = texto(chaveLocal);
    const auto antiga = p->porChave.constFind(chave);
    // The old place goes before the new one is written: when key 7 moves from "1.02" to "1.03", a
    // leftover "1.02" would still count as taken.
    if (antiga != p->porChave.constEnd()) {
        const auto linha = p->porClassificacao.find(*antiga);
        // The entry is removed only while it still belongs to this key, since another row may have
        // been stored there since.
        if (linha != p->porClassificacao.end() && linha->second.chaveLocal == chave)
            p->porClassificacao.erase(linha);
    }
    const QString classif = classificacao.trimmed();
    p->porClassificacao[classif] = {chave, tipo};
    p->porChave.insert(chave, classif);
}

void TnClassification::SincroDeletar(const QVariantList& chaves) {
    Plano* p = planoCarregado(chaves.value(0));
    if (!p)
        return;
    const QString chave = texto(chaves.value(1));
    const auto it = p->porChave.find(chave);
    if (it == p->porChave.end())
        return;
    const auto linha = p->porClassificacao.find(*it);
    // The same ownership test keeps the entry of another row that now holds this classification.
    if (linha != p->porClassificacao.end() && linha->second.chaveLocal == chave)
        p->porClassificacao.erase(linha);
    p->porChave.erase(it);
}

void TnClassification::Refresh() { m_planos.clear(); }

// ---------------------------------------------------------------------------------------------
QString ColunasMascGrupo() {
    QStringList c;
    for (int n = 1; n <= 9; ++n)
        c << QStringLiteral("MASCGRUPO%1").arg(n);
    return c.join(QStringLiteral(", "));
}

int GrupoClassificacao(const QString& classificacao) {
    if (classificacao.isEmpty() || !classificacao.at(0).isDigit())
        return 1;
    return classificacao.at(0).digitValue();
}

QString MascaraGrupo(const QVariant& mascaras, int grupo) {
    if (mascaras.isNull() || mascaras.metaType().id() != QMetaType::QVariantList)
        return {};
    const QVariantList m = mascaras.toList();
    // The size is tested before at() is used, and group 0, from a text with a leading 0, has no
    // entry in the list.
    if (m.size() < 9 || m.at(0).toString().trimmed().isEmpty() || grupo < 1 || grupo > 9)
        return {};
    // Groups count from 1 and the list from 0, so group 3 reads index 2.
    return m.at(grupo - 1).toString();
}

bool TeclaClassificacao(int tecla) {
    return (tecla >= 48 && tecla <= 57) || (tecla >= 96 && tecla <= 105) || tecla == 110 || tecla == 188 || tecla == 190 || tecla == 194;
}

ProblemaMascara VerificarMascaraGrupo(const QString& mascara) {
    // Tested before the format, so "99.9" reports its first characters even if the rest is invalid
    // too.
    if (!mascara.startsWith(QLatin1String("9.")))
        return ProblemaMascara::PrimeirosCaracteres;
    if (!ValidarMascaraPlanoContas(mascara))
        return ProblemaMascara::Formato;
    return ProblemaMascara::Nenhum;
}

void AplicarTeclaClassificacao(TnTeclaSolta& tecla, const QVariant& mascaras) {
    if (!TeclaClassificacao(tecla.tecla))
        return;
    // The group comes from the text before reshaping: "2.01" takes the mask of group 2. An empty
    // mask is passed on when the group has none.
    tecla.texto = ControlarDigitoClassificacao(tecla.tecla, tecla.texto, MascaraGrupo(mascaras, GrupoClassificacao(tecla.texto)));
    tecla.cursorNoFim = true;
}

QString TextoClassificacao(const QString& texto, const QVariant& mascaras) {
    const QString mascara = MascaraGrupo(mascaras, GrupoClassificacao(texto));
    return mascara.isEmpty() ? texto : FormatarClassificacao(mascara, texto);
}
