import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { AppRouter } from './shell/AppRouter';
import { AppRoot } from './start/AppRoot';
import './styles/fonts.css';
import './styles/tokens.css';
import './styles/base.css';
import './styles/frame.css';
import './styles/command-palette.css';
import './styles/buttons.css';
import './styles/panels.css';
import './styles/forms.css';
import './styles/overlays.css';
import './styles/chips.css';
import './styles/status-colours.css';
import './styles/screens.css';
import './styles/print.css';

const root = document.getElementById('root');
if (root === null) throw new Error('The page document has no #root element.');

createRoot(root).render(
  <StrictMode>
    <AppRouter>
      <AppRoot />
    </AppRouter>
  </StrictMode>,
);
