-- Competition database 403 -> 404: the competitor's ranking identifier.

ALTER TABLE QRVCOMPETITOR ADD WREID VARCHAR(20);
