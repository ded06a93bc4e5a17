-- Archive of known competitors (Archive.GDB in the per-user data folder), filled from the online
-- entry service; a readout of an unknown chip looks its owner up here by card number.

CREATE TABLE COMPETITOR (
    FIRSTNAME VARCHAR(100),
    LASTNAME VARCHAR(100),
    CLUBLONGNAME VARCHAR(255),
    CLUBSHORTNAME VARCHAR(100),
    COUNTRYLONGNAME VARCHAR(255),
    COUNTRYSHORTCUT VARCHAR(10),
    SINUMBER INTEGER,
    EMITNUMBER INTEGER,
    ISINDIVIDUALS INTEGER
);

CREATE INDEX IDX_COMPETITOR_SINUMBER ON COMPETITOR (SINUMBER);
