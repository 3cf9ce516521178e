import { Component, Suspense, type ReactNode } from 'react';
import { LoadingPanel } from '../components/LoadingPanel';

interface ScreenBoundaryProps {
  /** Changes with the address, so a failure on one screen does not stay when the user moves on. */
  resetKey: string;
  children: ReactNode;
}

/**
 * Holds the routed screen inside the shell: while a screen's code is fetched
 * `LoadingPanel` takes its place, and a screen whose code cannot be fetched
 * says so there, so the sidebar and top bar never go blank.
 */
export class ScreenBoundary extends Component<ScreenBoundaryProps, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  componentDidUpdate(previous: ScreenBoundaryProps) {
    if (this.state.failed && previous.resetKey !== this.props.resetKey) this.setState({ failed: false });
  }

  render() {
    if (this.state.failed) {
      return (
        <section className="screen-load-failure" role="alert">
          <p>Tolvane could not load this screen. Reload Tolvane to try again.</p>
          <button type="button" className="button" onClick={() => window.location.reload()}>
            Reload Tolvane
          </button>
        </section>
      );
    }
    return <Suspense fallback={<LoadingPanel />}>{this.props.children}</Suspense>;
  }
}
