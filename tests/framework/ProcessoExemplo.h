/*
 * Supplies the table, the processes and the session binding that the run tests share. Each process
 * fills its parameter set in its constructor and leaves the running to Processar of the base
 * class, which calls ValidarDado and then Executar. Special words in pDescricao let a test steer
 * the writing process into a warning, an error line, an exception or an abort without a subclass
 * for each. SessaoDeTeste must exist before a process runs, because the processes reach the
 * connection and the dialogs through the session.
 */
#pragma once
// Sample processes for the process tests: one that writes entries in a transaction, one that only
// reads its parameters. Written as a module of the program would write them.
#include "core/Dialogs.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "process/DMPower.h"
#include "process/EnParam.h"
#include "session/Usuarios.h"

// Starts from a copy of the program's schema, so the framework's own tables are there too and the
// global schema stays as it was. Only the key columns are mandatory, which lets a test insert a
// row with just company and sequence.
inline Schema esquemaProcessoExemplo() {
    Schema s = Schema::global();
    s.tabela(QStringLiteral("TESTE_LANCAMENTO"))
        .col(QStringLiteral("CODIGOEMPRESA"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("SEQUENCIA"), TipoColuna::Integer)
        .notNull()
        .col(QStringLiteral("DATALCTO"), TipoColuna::Date)
        .col(QStringLiteral("DESCRICAO"), TipoColuna::Varchar, 60)
        .chave({QStringLiteral("CODIGOEMPRESA"), QStringLiteral("SEQUENCIA")});
    return s;
}

// Writes pQuantidade entries for pCodigoEmpresa; asks before writing more than five.
class TnTesteDPLancamento : public TnDMPowerParam {
public:
    explicit TnTesteDPLancamento(QObject* owner = nullptr) : TnDMPowerParam(owner) {
        // The class name is also the key for rights and remembered values: the right granted below
        // is this name with "act" in front.
        setNomeClasse(QStringLiteral("TnTesteDPLancamento"));
        SetMsgTreeExibir(true);
        // Marks the process as a writing one, so running it needs the user's right and a
        // transaction left open counts as a failure.
        SetProcessoGravacao(true);
        auto& p = *nkxPowerParam();
        auto& empresa = p.Add(QStringLiteral("pCodigoEmpresa"), QStringLiteral("Empresa"));
        empresa.requerido = true;
        empresa.dicionario = QStringLiteral("CODIGOEMPRESA");
        p.Add(QStringLiteral("pQuantidade"), QStringLiteral("Quantidade")).padrao = QStringLiteral("1");
        p.Add(QStringLiteral("pData"), QStringLiteral("Data")).dicionario = QStringLiteral("DICDATA");
        p.Add(QStringLiteral("pDescricao"), QStringLiteral("Descrição"));
        // Has to come after the items are added, since it works on the padrao each one already
        // has: pQuantidade starts at 1.
        p.AplicarPadroes();
    }

    // Goes up only after the inherited checks pass, so a missing required item leaves it
    // unchanged.
    int validacoes = 0;

    void ValidarDado() override {
        TnDMPowerParam::ValidarDado();
        ++validacoes;
        // AsInteger gives 0 for text that is not a number, so this one test refuses zero,
        // negatives and words alike.
        if (Param(QStringLiteral("pQuantidade")).AsInteger() <= 0)
            throw EnParam(Param(QStringLiteral("pQuantidade")), QStringLiteral("A quantidade deve ser maior que zero!"));
        // An empty date is allowed. Otherwise the conversion is called only for the exception it
        // raises on a text such as 31/02/2024; its result is not used.
        if (!Param(QStringLiteral("pData")).Vazio())
            Param(QStringLiteral("pData")).AsDateOuErro();
        const QString d = Param(QStringLiteral("pDescricao")).AsString();
        if (d == u"AVISO")
            MsgTree(TipoMsg::Aviso, QStringLiteral("Descrição de aviso"));
        // Writes the error line without raising; Processar has to notice the line and stop.
        if (d == u"ERRO")
            MsgTree(TipoMsg::Erro, QStringLiteral("Descrição recusada"));
    }

    void Executar() override {
        TnDMPowerParam::Executar();
        const int empresa = Param(QStringLiteral("pCodigoEmpresa")).AsIntegerOuErro();
        const int quantidade = Param(QStringLiteral("pQuantidade")).AsInteger();
        const QString descricao = Param(QStringLiteral("pDescricao")).AsString();
        // Asked before the transaction opens, so nothing is held in the database while the user
        // decides. The answer is the zero-based position of the button: 0 is "Sim" and 1 is "Não".
        if (quantidade > 5) {
            const int r = sessao().dialogs().nMessageDlg(QStringLiteral("Deseja realmente gravar %1 lançamentos?").arg(quantidade),
                                                         TipoDialogo::Confirmacao, {QStringLiteral("Sim"), QStringLiteral("Não")});
            if (r == 1)
                throw EnParam(Param(QStringLiteral("pQuantidade")), QStringLiteral("Gravação cancelada pelo usuário!"));
        }
        // Rolls back when it goes out of scope without commit, which covers both the exception and
        // the Abort inside the loop.
        Transacao tx(conexao());
        for (int i = 1; i <= quantidade; ++i) {
            // Fails on the second entry so that one row has already been written and there is
            // something to undo. With a quantity of 1 the word has no effect.
            if (i == 2 && descricao == u"FALHA")
                throw nException(QStringLiteral("Falha ao gravar o lançamento 2."));
            if (i == 2 && descricao == u"ABORTAR")
                Abort();
            // The sequence restarts at 1 on each run, so a second run for the same company would
            // collide with the key.
            conexao().ExecutarSQLDireto(QStringLiteral("INSERT INTO TESTE_LANCAMENTO (CODIGOEMPRESA, SEQUENCIA, DATALCTO, DESCRICAO) "
                                                       "VALUES (:pEmpresa, :pSeq, :pData, :pDescr)"),
                                        {{QStringLiteral("pEmpresa"), empresa},
                                         {QStringLiteral("pSeq"), i},
                                         {QStringLiteral("pData"), Param(QStringLiteral("pData")).AsDate()},
                                         {QStringLiteral("pDescr"), descricao}});
        }
        // Committed before the success line is written, so a failing commit cannot leave a message
        // saying the rows were stored.
        tx.commit();
        MsgTree(TipoMsg::Sucesso, QStringLiteral("Gravados %1 lançamentos.").arg(quantidade));
    }
};

// Reads its parameters and writes one success line; the parameters are what a screen remembers.
class TnTesteDPConsulta : public TnDMPowerParam {
public:
    // The class name is a parameter so that a test can pose as another process with the same
    // items, which is how the key of the remembered values is checked.
    explicit TnTesteDPConsulta(const QString& classe = QStringLiteral("TnTesteDPConsulta"), QObject* owner = nullptr) : TnDMPowerParam(owner) {
        setNomeClasse(classe);
        auto& p = *nkxPowerParam();
        p.Add(QStringLiteral("pCodigoEmpresa"), QStringLiteral("Empresa")).padrao = QStringLiteral("1");
        p.Add(QStringLiteral("pDataInicial"), QStringLiteral("Data inicial")).dicionario = QStringLiteral("DICDATA");
        auto& livros = p.Add(QStringLiteral("pLivros"), QStringLiteral("Livros"));
        // A check list stores the marked values joined by semicolons, such as "LN;LS", and not the
        // names shown.
        livros.controle = TnkxControle::CheckList;
        livros.nomeValor = QStringLiteral("Normal=LN;Fiscal=LF;Societário=LS");
        // Hidden items are not remembered, even though lembrar is left untouched here.
        p.Add(QStringLiteral("pSessao"), {}, nkxptHidden);
        p.Add(QStringLiteral("pObservacao"), QStringLiteral("Observação")).lembrar = false;
        p.AplicarPadroes();
    }
    // Opens no transaction, and the process is not marked as writing, so it needs no right of its
    // own.
    void Executar() override { MsgTree(TipoMsg::Sucesso, QStringLiteral("Consulta concluída.")); }
};

// A writing process that forgets its commit.
class TnTesteDPSemCommit : public TnDMPowerParam {
public:
    explicit TnTesteDPSemCommit(QObject* owner = nullptr) : TnDMPowerParam(owner) {
        setNomeClasse(QStringLiteral("TnTesteDPSemCommit"));
        SetProcessoGravacao(true);
    }
    void Executar() override {
        // Opened directly and not through Transacao, so no guard rolls it back when the method
        // returns and the level is still open when Processar looks.
        conexao().StartTransaction();
        conexao().ExecutarSQLDireto(QStringLiteral("INSERT INTO TESTE_LANCAMENTO (CODIGOEMPRESA, SEQUENCIA) VALUES (:pEmpresa, :pSeq)"),
                                    {{QStringLiteral("pEmpresa"), 1}, {QStringLiteral("pSeq"), 1}});
    }
};

// Binds the session to the test's database and services; back to a fresh session at the end.
class SessaoDeTeste {
public:
    SessaoDeTeste(Connection* conn, Dialogs* dialogs, int usuario = 1) {
        // Clears whatever an earlier test left before the new services are set. The user comes
        // last, because usuario() reads the connection from the session.
        Sessao::atual().reiniciar();
        Sessao::atual().setConexao(conn);
        Sessao::atual().setDialogs(dialogs);
        this->usuario(usuario);
    }
    ~SessaoDeTeste() { Sessao::atual().reiniciar(); }
    // The user may run the writing samples (a writing process needs its right).
    void usuario(int codigo) {
        Sessao::atual().setUsuario({codigo, QStringLiteral("teste"), false});
        Connection* conn = Sessao::atual().conexao();
        // Without a connection there is nowhere to store a user or rights; the session still has
        // its user.
        if (!conn)
            return;
        // Tests switch between users and back, so the row is created only the first time a code is
        // seen.
        if (!conn->PegarTemRegistro(QStringLiteral("USUARIO"), QStringLiteral("CODIGOUSUARIO"), QStringLiteral("CODIGOUSUARIO = :pCodigo"),
                                    {{QStringLiteral("pCodigo"), codigo}}))
            Usuarios::criar(*conn, codigo, QStringLiteral("teste%1").arg(codigo), QStringLiteral("senha de teste"));
        // Only the two writing samples are listed; the query process runs without a right.
        for (const char* acao : {"actTnTesteDPLancamento", "actTnTesteDPSemCommit"})
            Direitos::conceder(*conn, codigo, QString::fromLatin1(acao));
    }
};
