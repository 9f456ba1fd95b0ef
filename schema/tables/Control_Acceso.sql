-- Access log: one row per program session; Ingreso and EGRESO are "dd/mm/yy hh:mm" texts.
CREATE TABLE Control_Acceso (
    Id INT IDENTITY(1,1) NOT NULL,
    Maquina VARCHAR(50),
    Usuario VARCHAR(50),
    Formulario VARCHAR(100),
    Tarea VARCHAR(100),
    Ingreso VARCHAR(20),
    NombreUsuario VARCHAR(50),
    EGRESO VARCHAR(20),
    CONSTRAINT PK_Control_Acceso PRIMARY KEY (Id)
);
CREATE INDEX IX_Control_Acceso_1 ON Control_Acceso (Usuario);
