<?xml version="1.0" encoding="UTF-8"?>
<!-- Shows log.xml in a browser: plain entries, warnings and errors in a list. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="/log">
    <html>
      <head>
        <title>velmora log</title>
        <style>
          body { font-family: sans-serif; background: #1d2230; color: #d8dde8; }
          li { font-family: monospace; list-style: none; padding: 1px 4px; }
          li.warning { color: #f2c94c; }
          li.error { color: #ff6b6b; font-weight: bold; }
        </style>
      </head>
      <body>
        <h1>velmora log</h1>
        <p>Started <xsl:value-of select="creationDate"/> at <xsl:value-of select="creationTime"/></p>
        <ul>
          <xsl:for-each select="*[not(self::creationDate or self::creationTime)]">
            <li class="{name()}"><xsl:value-of select="."/></li>
          </xsl:for-each>
        </ul>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
