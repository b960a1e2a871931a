int layerLinkFixture = 0;
